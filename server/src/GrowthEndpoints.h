#pragma once
// Paths of card growth: level-up with materials and quality ("card/card_update_*",
// "card/card_upsort_do"), stone combining ("card/combin_equip_2*"), evolution and the special
// skill ("card/card_evolve_*", "card/evolve_choose_stuff", "card/actskill_upgrade_*").

class GameServer;

void addGrowthEndpoints(GameServer& server);
