// SPDX-License-Identifier: GPL-3.0-or-later
//
// karvela-cli interlab as a user runs it: the real executable on a table in
// a scratch folder, its exit status, its JSON and its messages.

#include "core/interlab/interlab_comparison.h"

#include "../core/digits_shown.h"
#include "program_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace karvela {
namespace {

namespace fs = std::filesystem;
using karvela::testing::agreesToDigitsShown;
using karvela::testing::contentOf;
using karvela::testing::Outcome;
using karvela::testing::runProgram;

const std::string Cli = KARVELA_CLI;

const std::string Thirteen = "lab,dose\nL01,2.41\nL02,2.52\nL03,2.48\nL04,2.60\nL05,2.55\n"
                             "L06,2.39\nL07,3.05\nL08,2.50\nL09,2.47\nL10,2.63\nL11,2.44\n"
                             "L12,3.60\nL13,2.10\n";
const std::vector<double> ThirteenDoses = {2.41, 2.52, 2.48, 2.60, 2.55, 2.39, 3.05,
                                           2.50, 2.47, 2.63, 2.44, 3.60, 2.10};
const std::string Two = "dose,lab\n2.5892299773,first\n2.6109700086,second\n";

const std::string Usage =
    "usage: karvela-cli interlab [--reference-dose D] [--algorithm a|q-hampel] FILE.csv\n"
    "Try 'karvela-cli interlab --help' for more information.\n";

class Interlab : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "karvela-interlab-test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string write(const std::string &name, const std::string &content) const {
        std::ofstream(m_dir / name, std::ios::binary) << content;
        return name;
    }

    Outcome run(std::vector<std::string> arguments) const {
        std::vector<std::string> argv = {Cli, "interlab"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runProgram(std::move(argv), m_dir);
    }

    fs::path m_dir;
};

struct ReferenceRun {
    const char *name;
    std::vector<std::string> options;
    const char *assigned;
    const char *sd;
    const char *u;
    std::vector<std::pair<std::size_t, const char *>> z;
};

// Every reference value of the thirteen laboratories, through the program.
TEST_F(Interlab, ReproducesTheReferenceComparisons) {
    const std::string file = write("round.csv", Thirteen);
    for (const ReferenceRun &r : {
             ReferenceRun{"A",
                          {},
                          "2.52189269",
                          "0.15261795",
                          "0.05291075",
                          {{11, "6.6744"}, {12, "-2.6119"}}},
             ReferenceRun{"A named",
                          {"--algorithm", "a"},
                          "2.52189269",
                          "0.15261795",
                          "0.05291075",
                          {{11, "6.6744"}}},
             ReferenceRun{"Q/Hampel",
                          {"--algorithm", "q-hampel"},
                          "2.49272802",
                          "0.16485073",
                          "0.05715171",
                          {{11, "6.3462"}, {6, "3.1940"}}},
             ReferenceRun{"A at 2.5",
                          {"--reference-dose", "2.5"},
                          "2.5",
                          "0.15261795",
                          "0",
                          {{11, "7.2075"}}},
             ReferenceRun{"Q/Hampel at 2.5",
                          {"--reference-dose", "2.5", "--algorithm", "q-hampel"},
                          "2.5",
                          "0.16485073",
                          "0",
                          {{11, "6.6727"}}},
         }) {
        std::vector<std::string> arguments = r.options;
        arguments.push_back(file);
        const Outcome o = run(arguments);
        ASSERT_EQ(o.status, 0) << r.name << ": " << o.err;
        EXPECT_EQ(o.err, "") << r.name;
        const auto json = nlohmann::ordered_json::parse(o.out);
        EXPECT_TRUE(agreesToDigitsShown(json["assigned"].get<double>(), r.assigned)) << r.name;
        EXPECT_TRUE(agreesToDigitsShown(json["robust_sd"].get<double>(), r.sd)) << r.name;
        EXPECT_TRUE(agreesToDigitsShown(json["u_assigned"].get<double>(), r.u)) << r.name;
        for (const auto &[lab, z] : r.z)
            EXPECT_TRUE(agreesToDigitsShown(json["labs"][lab]["z"].get<double>(), z)) << r.name;
    }
}

// The keys in their order, the labs in the file's order with their names and
// doses, and every number the core's own to the last bit.
TEST_F(Interlab, PrintsTheCoreNumbersForEveryLabInTheFileOrder) {
    const Outcome o = run({"--algorithm", "q-hampel", write("two.csv", Two)});
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_EQ(o.out.rfind("{\"assigned\":", 0), 0u) << o.out;
    ASSERT_EQ(o.out.back(), '\n');
    const auto json = nlohmann::ordered_json::parse(o.out);
    std::vector<std::string> keys;
    for (const auto &[key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"assigned", "robust_sd", "u_assigned", "labs"}));
    const std::vector<double> doses = {2.5892299773, 2.6109700086};
    const auto core = compareLaboratories(doses, InterlabAlgorithm::QHampel);
    ASSERT_TRUE(core);
    EXPECT_EQ(json["assigned"].get<double>(), core->assigned);
    EXPECT_EQ(json["robust_sd"].get<double>(), core->robustSd);
    EXPECT_EQ(json["u_assigned"].get<double>(), core->uAssigned);
    ASSERT_EQ(json["labs"].size(), 2u);
    const char *names[] = {"first", "second"};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto &lab = json["labs"][i];
        std::vector<std::string> labKeys;
        for (const auto &[key, value] : lab.items())
            labKeys.push_back(key);
        EXPECT_EQ(labKeys, (std::vector<std::string>{"lab", "dose", "z"}));
        EXPECT_EQ(lab["lab"], names[i]);
        EXPECT_EQ(lab["dose"].get<double>(), doses[i]);
        EXPECT_EQ(lab["z"].get<double>(), core->z[i]);
    }
    EXPECT_TRUE(agreesToDigitsShown(json["labs"][0]["z"].get<double>(), "-0.3376"));

    const Outcome reference = run({"--reference-dose", "2.56", "two.csv"});
    ASSERT_EQ(reference.status, 0) << reference.err;
    const auto a = nlohmann::ordered_json::parse(reference.out);
    EXPECT_TRUE(agreesToDigitsShown(a["robust_sd"].get<double>(), "0.017432442"));
    EXPECT_TRUE(agreesToDigitsShown(a["labs"][0]["z"].get<double>(), "1.6768"));
    EXPECT_TRUE(agreesToDigitsShown(a["labs"][1]["z"].get<double>(), "2.9239"));
}

// Two tight clusters far apart: Hampel's equation has a root by each, equally
// near the median, which is then x*, and the note says so. Only then.
TEST_F(Interlab, SaysSoWhenHampelsMeanIsTheMedian) {
    const std::string file = write(
        "clusters.csv", "lab,dose\nA,0\nB,0.01\nC,0.02\nD,0.03\nE,10\nF,10.01\nG,10.02\nH,10.03\n");
    const Outcome q = run({"--algorithm", "q-hampel", file});
    ASSERT_EQ(q.status, 0) << q.err;
    const auto json = nlohmann::ordered_json::parse(q.out);
    EXPECT_EQ(json["assigned"].get<double>(), 5.015);
    EXPECT_EQ(json["note"], "Hampel's equation has two roots equally near the median of the "
                            "doses: the robust mean is the median.");
    for (const auto &options :
         {std::vector<std::string>{"--algorithm", "a", file},
          std::vector<std::string>{"--algorithm", "q-hampel", write("round.csv", Thirteen)}}) {
        const Outcome o = run(options);
        ASSERT_EQ(o.status, 0) << o.err;
        EXPECT_FALSE(nlohmann::ordered_json::parse(o.out).contains("note")) << o.out;
    }
}

TEST_F(Interlab, RefusesWhatHasNoComparison) {
    struct Case {
        const char *name;
        std::string content; // empty: no file at all
        std::vector<std::string> options;
        int status;
        std::string err;
    };
    for (const Case &c : {
             Case{"unreadable", "", {}, 1, "labs.csv: cannot read: No such file or directory\n"},
             Case{"no lab column",
                  "laboratory,dose\nL1,2\nL2,3\n",
                  {},
                  1,
                  "labs.csv:1:1: no column lab; the first line names the columns lab and dose "
                  "(in Gy), in any order\n"},
             Case{"no dose column",
                  "lab,result\nL1,2\nL2,3\n",
                  {},
                  1,
                  "labs.csv:1:1: no column dose; the first line names the columns lab and "
                  "dose (in Gy), in any order\n"},
             Case{"dose not a number",
                  "lab,dose\nL1,2.5\nL2,2.6x\n",
                  {},
                  1,
                  "labs.csv:3:4: the dose \"2.6x\" is not a number\n"},
             Case{"one laboratory",
                  "lab,dose\nL1,2.5\n",
                  {},
                  1,
                  "labs.csv: a comparison needs the doses of at least 2 laboratories; the "
                  "file has 1\n"},
             Case{"more than half equal",
                  "lab,dose\nA,2\nB,2\nC,2\nD,3\n",
                  {},
                  1,
                  "labs.csv: the robust standard deviation is not defined: more than half of "
                  "the results equal their median, so their median absolute deviation is 0\n"},
             Case{"all equal",
                  "lab,dose\nA,2\nB,2\n",
                  {"--algorithm", "q-hampel"},
                  1,
                  "labs.csv: the robust standard deviation is not defined: all results are "
                  "equal\n"},
             Case{"unknown algorithm",
                  Thirteen,
                  {"--algorithm", "hampel"},
                  2,
                  "karvela-cli: --algorithm: \"hampel\" is none of a or q-hampel\n" + Usage},
             Case{"reference not a number",
                  Thirteen,
                  {"--reference-dose", "2,5"},
                  2,
                  "karvela-cli: --reference-dose: \"2,5\" is not a number (write it with a "
                  "decimal point, as 0.0005)\n" +
                      Usage},
             Case{"negative reference",
                  Thirteen,
                  {"--reference-dose", "-1"},
                  2,
                  "karvela-cli: --reference-dose: \"-1\" is not a dose\n" + Usage},
         }) {
        fs::remove(m_dir / "labs.csv");
        if (!c.content.empty())
            write("labs.csv", c.content);
        std::vector<std::string> arguments = c.options;
        arguments.push_back("labs.csv");
        const Outcome o = run(arguments);
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_EQ(o.err, c.err) << c.name;
        EXPECT_EQ(o.out, "") << c.name;
    }
    const Outcome none = run({});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "karvela-cli: FILE.csv is required\n" + Usage);
}

} // namespace
} // namespace karvela
