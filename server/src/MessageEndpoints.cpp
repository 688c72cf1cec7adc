/*
 * Serves a mailbox whose messages are the same fixed table for every player; only the ids a player
 * has read or collected, and the time the mailbox was first opened, are kept per player. Listing
 * and collecting both end in listAndMarkRead, which builds the rows from that state and then
 * updates it. The home badge counts from the same statuses without changing anything. The help
 * text is a constant list that needs no player state.
 */
#include "MessageEndpoints.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "GameServer.h"
#include "engine/base/Log.h"

namespace {

// These numbers go out as a row's "status". A message without an attachment uses the first two,
// one with an attachment the last two.
enum MessageStatus { kUnread = 0, kRead = 1, kWaiting = 2, kCollected = 3 };
enum ItemIco { kSilverIco = 101 };
constexpr int kNoAttachment = 0;

struct Message {
    int mid;
    const char* text;
    int kind;  // of the attachment: 1 hero, 4 item; kNoAttachment for none
    int cid;   // the card, or the item picture
    int silver;
};

// The welcome messages every mailbox starts with.
const std::vector<Message>& welcomeMessages()
{
    // Each mid is stored in the players' read and collected lists, so it must stay unique and keep
    // its meaning: giving mid 3 to another message would show it as collected to everyone who took
    // the silver.
    static const std::vector<Message> messages = {
        {1, "欢迎来到圣域！这是送给你的见面礼，请领取附件中的辉铠使", kHero, Catalogue::kCompanionHero + 2, 0},
        {2, "每日签到可获得丰厚奖励，连续签到七天还有额外惊喜", kNoAttachment, 0, 0},
        {3, "新手礼包：银币x10000，请领取附件", kItem, kSilverIco, 10000},
    };
    return messages;
}

bool contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

int statusOf(const Player& player, const Message& message)
{
    // An attachment keeps its message waiting until it is collected, even though listing also puts
    // the mid into mailsRead; for these messages that list is not consulted.
    if (message.kind != kNoAttachment) return contains(player.mailsCollected, message.mid) ? kCollected : kWaiting;
    return contains(player.mailsRead, message.mid) ? kRead : kUnread;
}

std::string timeText(std::int64_t seconds)
{
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // Times are shown in UTC, whatever the server's time zone.
    gmtime_r(&when, &parts);
    // The format yields 11 characters, as in "03-09 14:05", and the terminator, so 16 bytes are
    // enough.
    char text[16];
    std::strftime(text, sizeof text, "%m-%d %H:%M", &parts);
    return text;
}

const CardType* attachedCard(const World& world, const Message& message)
{
    // Items have no catalogue card, so they give null just as a bare message does; messageList
    // then falls back to the picture number and collectAttachment gives no card.
    if (message.kind == kNoAttachment || message.kind == kItem) return nullptr;
    return world.catalogue().find(message.kind, message.cid);
}

nlohmann::json messageList(const World& world, const Player& player)
{
    nlohmann::json rows = nlohmann::json::array();
    for (const Message& message : welcomeMessages()) {
        const CardType* card = attachedCard(world, message);
        // A message without an attachment is still sent as an item with the silver picture, so
        // message 2 has ico 101; its status, read or unread, is what sets it apart from a real
        // silver gift.
        rows.push_back({{"mid", message.mid},
                        {"text", message.text},
                        {"time", timeText(player.mailSince)},
                        {"type", message.kind == kNoAttachment ? kItem : message.kind},
                        {"sort", card ? card->sort : 1},
                        {"ico", card ? card->cid : message.kind == kNoAttachment ? kSilverIco : message.cid},
                        {"level", 1},
                        {"star", card ? card->star : 0},
                        {"vip", 0},
                        {"status", statusOf(player, message)},
                        {"light", message.kind == kHero ? 1 : 0}});
    }
    return rows;
}

// The list as the player sees it now; the messages it shows count as read from then on.
GameAnswer listAndMarkRead(GameRequest& request, GameAnswer answer)
{
    Player& player = *request.player;
    // A negative mailSince marks a mailbox not opened yet. The first list or collect stamps it,
    // and all messages show that one time.
    if (player.mailSince < 0) player.mailSince = request.world.now();
    // The rows must be built before the loop marks the messages: message 2 then shows status 0 in
    // the first list and 1 in the next.
    answer.body["message_list"] = messageList(request.world, player);
    for (const Message& message : welcomeMessages())
        if (!contains(player.mailsRead, message.mid)) player.mailsRead.push_back(message.mid);
    answer.changed = &player;
    return answer;
}

GameAnswer listMessages(GameRequest& request)
{
    GameAnswer answer;
    answer.body = {{"ok", 1}};
    return listAndMarkRead(request, std::move(answer));
}

GameAnswer collectAttachment(GameRequest& request)
{
    Player& player = *request.player;
    const int mid = request.form.integer("mid");
    const auto& messages = welcomeMessages();
    const auto message = std::find_if(messages.begin(), messages.end(), [mid](const Message& m) { return m.mid == mid; });
    if (message == messages.end()) return {{{"ok", 0}, {"msg", "信件不存在"}}};
    if (message->kind == kNoAttachment) return {{{"ok", 0}, {"msg", "该信件没有附件"}}};
    GameAnswer answer;
    answer.body = {{"ok", 1}};
    // A repeated collect skips the grant but still gets ok and the current list. Adding the mid in
    // the same step as the silver and the card is what keeps the attachment from being given
    // twice.
    if (statusOf(player, *message) == kWaiting) {
        player.mailsCollected.push_back(message->mid);
        player.money1 += message->silver;
        if (const CardType* card = attachedCard(request.world, *message))
            answer.awardCards.push_back(views::equip(request.world, request.world.giveCard(player, card->type, card->cid)));
        engine::log("messages: player %d collected the attachment of message %d", player.uid, message->mid);
    }
    return listAndMarkRead(request, std::move(answer));
}

GameAnswer help(GameRequest&)
{
    static const std::pair<const char*, const char*> entries[] = {
        {"如何获得辉铠使", "通关剧情关卡、抽取潘多拉宝盒、完成任务和领取奖励都可以获得辉铠使。\n稀有的黄金辉铠使只能在宝盒中抽到。"},
        {"行动力", "挑战关卡需要消耗行动力，行动力每五分钟恢复一点，最多一百二十点。\n也可以在商城购买行动力。"},
        {"卡牌升级", "在卡牌界面选择一张卡牌，使用其他卡牌作为材料即可升级。\n同名卡牌作为材料获得的经验更多。"},
        {"圣衣", "为辉铠使装备圣衣可以提升战斗力。\n每位辉铠使只能装备一件圣衣。"},
        {"竞技场", "在竞技场挑战其他玩家提升排名，每天定时按排名发放奖励。\n挑战后需要等待冷却时间才能再次挑战。"},
        {"签到与任务", "每天登录即可签到领取奖励，连续签到七天奖励更丰厚。\n完成每日任务和主线任务也可以领取奖励。"},
    };
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& [title, content] : entries) rows.push_back({{"title", title}, {"content", content}});
    GameAnswer answer;
    answer.body = {{"ok", 1}, {"help_list", std::move(rows)}};
    return answer;
}

}  // namespace

// A new player counts 3: two waiting attachments and one unread message. The first list brings
// this to 2, and collecting both attachments to 0.
int newMessages(const World&, const Player& player)
{
    int count = 0;
    for (const Message& message : welcomeMessages()) {
        const int status = statusOf(player, message);
        if (status == kUnread || status == kWaiting) ++count;
    }
    return count;
}

void addMessageEndpoints(GameServer& server)
{
    using Access = GameServer::Access;
    using Envelope = GameServer::Envelope;
    server.add("main/message_list", Access::Session, Envelope::Full, listMessages);
    server.add("award/get_award_message", Access::Session, Envelope::Full, collectAttachment);
    server.add("main/help", Access::Session, Envelope::Full, help);
}
