#pragma once
// The paths of the game server (and the entry server's two) that the screens post to. The
// body each expects is written next to it: "%s" and "%d" are filled by the sender, "none"
// means the token alone.

namespace GXPath {

// Entry server.
inline constexpr const char* Init = "init";                    // udid, sc, ver, pfid, channel; then pfid again
inline constexpr const char* InitAffiche = "init/affiche?id=%d";  // opened as a web page

// Sign-in and the user's own requests.
inline constexpr const char* Login = "login";                    // ver, pfid, puid, udid, chid, ltoken, extra
inline constexpr const char* LoginCreateRole = "login/createrole";  // nickname, cid, puid, udid, chid, pfid, ltoken
inline constexpr const char* Logout = "logout";                  // none
inline constexpr const char* RoleGetPayInfo = "role/getpayinfo";  // none

// Hub.
inline constexpr const char* MainSync = "main/sync";          // ver=%s&pfid=%s
inline constexpr const char* PayOrder = "pay/order_1/";       // receiptData, pfid, payChannel, ver
inline constexpr const char* MainIndex = "main/index";        // none
inline constexpr const char* MainUserInfo = "main/userinfo";  // uid=%d

// Cards.
inline constexpr const char* CardBagList = "card/bag_list";  // type=%d
inline constexpr const char* CardSaleRole = "card/sale_role";
inline constexpr const char* CardSaleEquip1 = "card/sale_equip_1";
inline constexpr const char* CardSaleEquip2 = "card/sale_equip_2";
inline constexpr const char* CardSaleRoleAll = "card/sale_role_all";
inline constexpr const char* CardSaleEquip1All = "card/sale_equip_1_all";
inline constexpr const char* CardInfo = "card/card_info";  // type=%d&%s=%d (bid or cid)
inline constexpr const char* CardOffEquip1 = "card/off_equip_1";  // position=%d
inline constexpr const char* CardOffEquip2 = "card/off_equip_2";  // position=%d
inline constexpr const char* CardUpdateInfo = "card/card_update_info";  // type=%d&bid=%d
inline constexpr const char* CardUpdateDo = "card/card_update_do";      // type=%i&bid=%d&stuff=%s
inline constexpr const char* CardUpsortDo = "card/card_upsort_do";      // moneyType=1|2&type=%i&bid=%d
inline constexpr const char* CardCombinEquip2List = "card/combin_equip_2_list";  // none
inline constexpr const char* CardCombinEquip2 = "card/combin_equip_2";           // cid=%d
inline constexpr const char* CardEvolveInfo = "card/card_evolve_info";           // type=%d&bid=%d
inline constexpr const char* CardEvolveChooseStuff = "card/evolve_choose_stuff";  // type=%d&bid=%d
inline constexpr const char* CardEvolveDo = "card/card_evolve_do";  // type=%d&bid=%d&stuff_bid=%d
inline constexpr const char* CardActSkillChooseStuff = "card/actskill_upgrade_choose_stuff";  // type=%d&bid=%d
inline constexpr const char* CardActSkillUpgradeDo = "card/actskill_upgrade_do";  // type=%d&bid=%d&stuff_bid=%d
inline constexpr const char* CardChooseEquip1 = "card/choose_equip_1";  // none
inline constexpr const char* CardChooseEquip2 = "card/choose_equip_2";  // none
inline constexpr const char* CardChooseRole = "card/choose_role";       // position=%d
inline constexpr const char* CardActiveEquip1 = "card/active_equip_1";  // position=%d&bid=%d
inline constexpr const char* CardActiveEquip2 = "card/active_equip_2";  // position=%d&bid=%d
inline constexpr const char* CardActiveRole = "card/active_role";       // position=%d&bid=%d
inline constexpr const char* CardExchangeLc = "card/exchange_lc";       // none
inline constexpr const char* CardChooseStuffExchangeLc = "card/choose_stuff_exchange_lc";  // none
inline constexpr const char* CardDoExchangeLc = "card/do_exchange_lc";  // stuff=<ids joined by ",">
inline constexpr const char* CardListAll = "card/card_list_all";        // type=1 or type=2

// Stages and fights.
inline constexpr const char* GamePartNormalList = "game/part_normal_list";  // none
inline constexpr const char* GamePartCopyList = "game/part_copy_list";      // none ("%s?cache=1" too)
inline constexpr const char* GamePartActList = "game/part_act_list";        // none
inline constexpr const char* FightPartNormal = "fight/part_normal";         // part_id=%d&ver=%s
inline constexpr const char* FightPartCopy = "fight/part_copy";             // part_id=%d&ver=%s
inline constexpr const char* FightPartAct = "fight/part_act";               // part_id=%d&ver=%s

// Shop purchases used across screens.
inline constexpr const char* ShopBuyActionPoint = "shop/buy_actionpoint";  // none, tag "101"
inline constexpr const char* ShopUseSkipFight = "shop/use_skip_fight";     // none, tag "100"

// World boss.
inline constexpr const char* WbbIndex = "wbb/index";        // ver=%s
inline constexpr const char* FightWbb = "fight/wbb_fight";  // type=%d
inline constexpr const char* ShopBuyWbbAp = "shop/buy_wbb_ap";  // none

// Arena and team wars.
inline constexpr const char* ArenaIndex = "arena/index";          // none
inline constexpr const char* FightArena = "fight/arena_fight";    // no=%d&tono=%d&ruid=%d&ver=%s
inline constexpr const char* ShopBuyArenaFightOnce = "shop/buy_arena_fight_once";    // none
inline constexpr const char* ShopBuyArenaResetTime = "shop/buy_arena_reset_time";    // none
inline constexpr const char* ShopShowArenaResetTime = "shop/show_arena_reset_time";  // none
inline constexpr const char* AwardGetArenaAward = "award/get_arena_award";           // none
inline constexpr const char* ArenaTopList = "arena/top_list";                        // none
inline constexpr const char* ArenaSignRankList = "arena/sign_rank_list";             // none
inline constexpr const char* SwIndex = "sw/index";                // none
inline constexpr const char* FightSw = "fight/sw_fight";          // none
inline constexpr const char* ShopBuySwCt = "shop/buy_sw_ct";      // none
inline constexpr const char* SywarIndex = "sywar/index";          // none
inline constexpr const char* FightSywar = "fight/sywar_fight";    // none
inline constexpr const char* ShopBuySywarCt = "shop/buy_sywar_ct";  // none

// Shop, exchanges and recharge.
inline constexpr const char* ShopIndex = "shop/index";                  // none
inline constexpr const char* ShopLucklyCard = "shop/luckly_card";       // ver=%s&type=%s
inline constexpr const char* ShopProductListSort4 = "shop/product_list_sort_4";    // none
inline constexpr const char* ShopExchangeCardSort4 = "shop/exchange_card_sort_4";  // type=%d&cid=%d[&confirm_do=1]
inline constexpr const char* PayProductList = "pay/product_list";       // payChannel=%s
inline constexpr const char* AwardPayAwardList = "award/pay_award_list";  // none

// Awards, missions, messages, settings.
inline constexpr const char* AwardIndex = "award/index";                // none
inline constexpr const char* AwardGetAward = "award/get_award";         // aid=%d&type=%d
inline constexpr const char* MissionList = "mission/mission_list";      // none
inline constexpr const char* MissionGetAward = "mission/get_award";     // mid=%d&mtype=%d
inline constexpr const char* MainMessageList = "main/message_list";     // none
inline constexpr const char* AwardGetAwardMessage = "award/get_award_message";  // mid=%d
inline constexpr const char* MainHelp = "main/help";                    // none
inline constexpr const char* ActivitySignin = "activity/signin";        // none
inline constexpr const char* AwardLevelupAwardList = "award/levelup_award_list";  // none
inline constexpr const char* GiftGetGift = "gift/get_gift";             // pfid=%s&sid=%s&cardno=%s

}  // namespace GXPath
