// Parsing and converting the two biggest answers the client gets: a card bag of 1,000 cards
// (about 1 MB) and a ten-bout fight record with skills. Each is measured three ways in the
// same run: the JSON library's own parse, our parse (32-bit integer rule included), and our
// parse followed by the conversion into records (records freed inside the measurement).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

#include "Model/JsonValue.h"
#include "Model/ModelDataTool.h"
#include "engine/base/AutoreleasePool.h"

namespace {

using nlohmann::json;

// Inside push_back, a brace list made only of pairs that start with a string becomes a JSON
// object, so each pass adds one object to the array.
json skillLines(int card) {
    json skills = json::array();
    for (int s = 0; s < 2; ++s) {
        skills.push_back({{"active", s != 2},
                          {"title", "天马流星拳" + std::to_string(s)},
                          {"content", "对敌方造成120%的伤害"},
                          {"self", s % 2},
                          {"color", card % 5}});
    }
    return skills;
}

// The values depend on i alone, so every run gets the same text. The remainders make fields repeat
// at different intervals: card(7) has cid 1007, level 8 and star 4, and card(307) has cid 1007
// again but level 68. The bid, 900000 + i, never repeats within a bag. Only cards 0 to 4 are
// active.
json card(int i) {
    return {{"cid", 1000 + i % 300},
            {"sign", i % 12},
            {"type", 1 + i % 3},
            {"ico", 100 + i % 250},
            {"actskill_level", i % 10},
            {"actskill_next_skill", "下一级：对敌方造成150%的伤害"},
            {"atk", 120 + i},
            {"level", 1 + i % 80},
            {"card_memo", "来自圣域的战士，守护雅典娜"},
            {"unvact", i % 7},
            {"actskill", "天马流星拳：对敌方造成120%的伤害"},
            {"n_money1", 500 * (i % 9)},
            {"v_money1", 1000 + i},
            {"v_exp", 30 * (i % 20)},
            {"sort", 1 + i % 5},
            {"star", 1 + i % 4},
            {"unv", 10 + i % 90},
            {"unvt", "小宇宙燃烧"},
            {"card_score", 40 + i % 60},
            {"card_score_max", 100},
            {"next_skill", "进化后获得：彗星拳"},
            {"evolve_stuff", "需要：同名卡牌×2，银币×5000"},
            {"actskill_upgrade_stuff", "需要：技能书×3"},
            {"atk_max", 2400 + i},
            {"atk_min", 1800 + i},
            {"active", i < 5 ? 1 : 0},
            {"exp", 12345 + i},
            {"exp_rate", i % 101},
            {"star_skill", "星之加护：全体攻击+5%"},
            {"skill", skillLines(i)},
            {"unv_crirate", "12.5"},
            {"unv_damrate", "150"},
            {"bid", 900000 + i},
            {"name", "天马座星矢"},
            {"info", "青铜圣斗士"},
            {"card_desc", "天马座青铜圣斗士"},
            {"func_name", "攻击"},
            {"func_value", "+120"},
            {"actt", i % 9},
            {"upsort_money_1", 5000},
            {"upsort_title_1", "银币提升品质"},
            {"upsort_money_2", 20},
            {"upsort_title_2", "晶石提升品质"}};
}

// Built on the first call and kept for the whole run, so all the card bag benchmarks work on the
// same bytes. They fetch it before their loops, which leaves the building out of the measured
// time.
const std::string& cardBagAnswer() {
    static const std::string text = [] {
        json cards = json::array();
        for (int i = 0; i < 1000; ++i) cards.push_back(card(i));
        // dump() without arguments writes no indentation and leaves the Chinese text as UTF-8, not
        // as escapes.
        return json{{"ok", 1}, {"userdata", {{"v_money1", 123456}, {"ap_value", 80}}}, {"list", cards}}.dump();
    }();
    return text;
}

const std::string& fightAnswer() {
    static const std::string text = [] {
        json bouts = json::array();
        // The right side starts at card 500, so the two sides share no bid: bout 3 pairs 900003
        // with 900503. V alternates between 0 and 1.
        for (int i = 0; i < 10; ++i) bouts.push_back({{"L", card(i)}, {"R", card(500 + i)}, {"V", i % 2}});
        json fight = {{"a", bouts},
                      {"b", {{"V", 1}, {"l_num", 5}, {"r_num", 3}, {"l_rate", 60}, {"r_rate", 40}, {"add_atk", 12}, {"win_num", 6}}},
                      {"c", {{"V", 1}, {"L", 12000}, {"R", 9000}}},
                      {"info", {{"L", "星矢"}, {"R", "冥斗士"}, {"speed_limit", 2}, {"skip", 1}}},
                      {"award", {{"money1", 300}, {"exp", 50}, {"title", "胜利"}}}};
        // The fight sits one level down, under the key that the conversion benchmark picks out
        // before converting.
        return json{{"ok", 1}, {"fight", fight}}.dump();
    }();
    return text;
}

// Call it after the loop, when the iteration count is final. The byte total becomes a rate per
// second, while answer_bytes is shown as it is.
void reportSize(benchmark::State& state, const std::string& text) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["answer_bytes"] = static_cast<double>(text.size());
}

void libraryParse(benchmark::State& state, const std::string& text) {
    // The parsed tree is a temporary, so freeing it is part of each measured pass, here and in
    // ourParse.
    for (auto _ : state) benchmark::DoNotOptimize(json::parse(text));
    reportSize(state, text);
}

void ourParse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(JsonValue::parse(text));
    reportSize(state, text);
}

void BM_CardBag_LibraryParse(benchmark::State& state) { libraryParse(state, cardBagAnswer()); }
void BM_CardBag_Parse(benchmark::State& state) { ourParse(state, cardBagAnswer()); }
void BM_CardBag_ParseAndConvert(benchmark::State& state) {
    const std::string& text = cardBagAnswer();
    for (auto _ : state) {
        // The pool ends with each pass, so the records are freed inside the measurement and do not
        // pile up over the iterations.
        engine::ScopedAutoreleasePool pool;
        // The parsed tree lives until the end of this statement, so it is freed inside the
        // measurement too, and the check below looks only at the converted records.
        engine::Array* cards = ModelDataTool::initCardsArrayWithJsonBoxVAlue(JsonValue::parse(text)["list"]);
        // The 1000 must match the number of cards built in cardBagAnswer.
        if (!cards || cards->count() != 1000) state.SkipWithError("conversion lost cards");
    }
    reportSize(state, text);
}

// The conversion alone, on an answer parsed once (the records are still freed each time).
void BM_CardBag_ConvertOnly(benchmark::State& state) {
    // Held by value, because the tree it is taken from is a temporary that is gone after this
    // statement.
    const JsonValue list = JsonValue::parse(cardBagAnswer())["list"];
    for (auto _ : state) {
        engine::ScopedAutoreleasePool pool;
        benchmark::DoNotOptimize(ModelDataTool::initCardsArrayWithJsonBoxVAlue(list));
    }
    // The loop reads no text, but counting the answer's bytes keeps the rate comparable with the
    // other card bag figures.
    reportSize(state, cardBagAnswer());
}

void BM_Fight_LibraryParse(benchmark::State& state) { libraryParse(state, fightAnswer()); }
void BM_Fight_Parse(benchmark::State& state) { ourParse(state, fightAnswer()); }
void BM_Fight_ParseAndConvert(benchmark::State& state) {
    const std::string& text = fightAnswer();
    for (auto _ : state) {
        engine::ScopedAutoreleasePool pool;
        Fight* fight = ModelDataTool::initFightWithJsonBoxValue(JsonValue::parse(text)["fight"]);
        // Ten is the number of bouts that fightAnswer builds; change the two together.
        if (!fight || fight->getStep1Array()->count() != 10) state.SkipWithError("conversion lost bouts");
    }
    reportSize(state, text);
}

BENCHMARK(BM_CardBag_LibraryParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardBag_Parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardBag_ParseAndConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardBag_ConvertOnly)->Unit(benchmark::kMillisecond);
// The fight holds twenty cards against the bag's thousand, so its times are reported in the finer
// unit.
BENCHMARK(BM_Fight_LibraryParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fight_Parse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fight_ParseAndConvert)->Unit(benchmark::kMicrosecond);

}  // namespace
