// gxlayoutcheck: reports visible text of scene dumps that overlaps other text or runs off the
// screen.
//   gxlayoutcheck [--known FILE] [--size WxH] DUMP.json...
// Exit status: 0 when every problem found is a known one, 1 when there are new ones, 2 when a
// file cannot be read.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutCheck.h"

namespace {

// The stream is a parameter because --help prints to standard output and ends with 0, while a
// wrong call prints to standard error and ends with 2.
void usage(std::ostream& out) {
    out << "usage: gxlayoutcheck [--known FILE] [--size WxH] DUMP.json...\n"
           "  reports visible text labels that overlap each other or run off the screen\n"
           "  --known FILE  a JSON list of known problems ({\"kind\", \"texts\", \"reason\"}); they are\n"
           "                reported as known and do not fail the check\n"
           "  --size WxH    the screen in design units (default: the size of the dump's root)\n";
}

// Returns false when the file cannot be opened and then leaves text as it was.
bool readFile(const std::string& name, std::string& text) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string knownFile;
    double width = 0, height = 0;
    std::vector<std::string> dumps;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        // Checked before either option is handled, so the argv[++k] below stays inside the
        // arguments.
        if ((arg == "--known" || arg == "--size") && k + 1 >= argc) {
            std::cerr << "gxlayoutcheck: " << arg << " needs a value\n";
            return 2;
        }
        if (arg == "--known") {
            knownFile = argv[++k];
        } else if (arg == "--size") {
            const std::string size = argv[++k];
            char x = 0;
            std::istringstream in(size);
            // The eof test refuses anything after the second number, so "960x640px" is an error.
            // Zero is refused too, because findProblems takes 0 to mean the size of the dump's
            // root.
            if (!(in >> width >> x >> height) || x != 'x' || width <= 0 || height <= 0 || !in.eof()) {
                std::cerr << "gxlayoutcheck: --size takes WIDTHxHEIGHT, not \"" << size << "\"\n";
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::cerr << "gxlayoutcheck: unknown argument " << arg << "\n";
            usage(std::cerr);
            return 2;
        } else {
            dumps.push_back(arg);
        }
    }
    if (dumps.empty()) {
        usage(std::cerr);
        return 2;
    }
    std::vector<layoutcheck::KnownProblem> known;
    if (!knownFile.empty()) {
        std::string text;
        if (!readFile(knownFile, text)) {
            std::cerr << "gxlayoutcheck: cannot read " << knownFile << "\n";
            return 2;
        }
        // The list is parsed before any dump is read, so a bad pattern or entry ends the run with
        // status 2 and no report.
        try {
            known = layoutcheck::parseKnownProblems(text);
        } catch (const std::exception& e) {
            std::cerr << "gxlayoutcheck: " << knownFile << ": " << e.what() << "\n";
            return 2;
        }
    }
    int fresh = 0, old = 0;
    for (const std::string& file : dumps) {
        std::string text;
        // With exceptions turned off, parse returns a discarded value for bad JSON, and an
        // unreadable file gives null. Neither is an object, so one test below catches both.
        const nlohmann::json dump = readFile(file, text) ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
        if (!dump.is_object()) {
            std::cerr << "gxlayoutcheck: " << file << " is not a scene dump\n";
            // Stops at the first bad dump: lines for earlier dumps are already printed, but the
            // totals are not.
            return 2;
        }
        for (const layoutcheck::Problem& problem : layoutcheck::findProblems(dump, width, height)) {
            const layoutcheck::KnownProblem* reason = nullptr;
            // The loop runs to the end of the list, so when several entries match, the last one
            // supplies the reason.
            for (const layoutcheck::KnownProblem& k : known)
                if (k.matches(problem)) reason = &k;
            std::cout << file << ": " << layoutcheck::describe(problem);
            if (reason) std::cout << " (known: " << reason->reason << ")";
            std::cout << "\n";
            // The conditional yields the counter itself, so exactly one of the two goes up for
            // each problem.
            ++(reason ? old : fresh);
        }
    }
    std::cout << "gxlayoutcheck: " << dumps.size() << " dump(s), " << fresh << " new problem(s), " << old
              << " known\n";
    // Known problems are printed and counted but do not affect the status.
    return fresh ? 1 : 0;
}
