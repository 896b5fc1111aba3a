// SPDX-License-Identifier: GPL-3.0-or-later
//
// karvela-cli as a user runs it: the real executable in a scratch folder, its
// exit status, standard output and standard error, and the files it leaves.

#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/curve_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace karvela {
namespace {

namespace fs = std::filesystem;

const std::string Cli = KARVELA_CLI;
const fs::path Barquinero = fs::path(KARVELA_SOURCE_DIR) / "examples/barquinero-1995-co60.csv";

const std::string Usage =
    "usage: karvela-cli fit [--model lq|linear] [--family automatic|poisson|quasi-poisson]\n"
    "                       [--background C] [--weights none|dispersion]\n"
    "                       [--assay dicentric|translocation] [-o CURVE] COUNTS.csv\n"
    "Try 'karvela-cli fit --help' for more information.\n";

std::string contentOf(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1; // the exit status, or -1 when a signal ended the program
    std::string out;
    std::string err;
};

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "karvela-cli-test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path path(const std::string &name) const { return m_dir / name; }

    fs::path write(const std::string &name, const std::string &content) const {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }

    // The program with these arguments, in the scratch folder; through
    // /bin/sh when a shell must set something up first ("ulimit -f 0").
    Outcome run(std::vector<std::string> arguments, const std::string &shellPrefix = {}) const {
        std::vector<std::string> argv;
        if (shellPrefix.empty()) {
            argv.push_back(Cli);
        } else {
            argv = {"/bin/sh", "-c", shellPrefix + "; exec \"$0\" \"$@\"", Cli};
        }
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char *> pointers;
        for (std::string &a : argv)
            pointers.push_back(a.data());
        pointers.push_back(nullptr);

        const std::string out = (m_dir / ".stdout").string();
        const std::string err = (m_dir / ".stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());
        pid_t pid = 0;
        Outcome result;
        const int spawned =
            posix_spawn(&pid, pointers[0], &actions, nullptr, pointers.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0) << "cannot start " << pointers[0];
        if (spawned != 0)
            return result;
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = contentOf(out);
        result.err = contentOf(err);
        fs::remove(out);
        fs::remove(err);
        return result;
    }

    // What the scratch folder holds, but for the files named.
    std::vector<std::string> filesBut(std::initializer_list<std::string> known) const {
        std::vector<std::string> others;
        for (const auto &entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end())
                others.push_back(name);
        }
        return others;
    }

    fs::path m_dir;
};

// The curve the core fits to the Barquinero table with these options, as
// the curve file holds it.
std::string expectedCurve(const FitOptions &options) {
    const auto table = readCountsCsv(contentOf(Barquinero), "barquinero.csv");
    EXPECT_TRUE(table);
    const auto fit = fitCurve(table->points, options);
    EXPECT_TRUE(fit) << fit.error().message;
    return writeCurveJson(fit->curve);
}

TEST_F(CommandLine, FitsTheBarquineroTableToTheReferenceCurve) {
    const Outcome r = run({"fit", Barquinero.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto curve = readCurveJson(r.out, "stdout");
    ASSERT_TRUE(curve) << curve.error().text();
    EXPECT_NEAR(curve->coefficients[CoefficientC], 1.28033e-3, 0.5e-8);
    EXPECT_NEAR(*curve->standardErrors[CoefficientC], 4.7140e-4, 0.5e-8);
    EXPECT_NEAR(curve->coefficients[CoefficientAlpha], 2.10387e-2, 0.5e-7);
    EXPECT_NEAR(*curve->standardErrors[CoefficientAlpha], 5.1576e-3, 0.5e-7);
    EXPECT_NEAR(curve->coefficients[CoefficientBeta], 6.30326e-2, 0.5e-7);
    EXPECT_NEAR(*curve->standardErrors[CoefficientBeta], 4.0074e-3, 0.5e-7);
    EXPECT_EQ(r.out, expectedCurve(FitOptions{}));
}

struct OptionCase {
    const char *name;
    std::vector<std::string> arguments;
    FitOptions options;
};

void PrintTo(const OptionCase &c, std::ostream *os) {
    *os << c.name;
}

FitOptions options(Model model, FamilyChoice family, std::optional<double> background,
                   PriorWeights weights, Assay assay) {
    FitOptions o;
    o.model = model;
    o.family = family;
    o.fixedBackground = background;
    o.weights = weights;
    o.assay = assay;
    return o;
}

const OptionCase kOptionCases[] = {
    {"linear_with_fixed_background",
     {"--model", "linear", "--background", "0.0012"},
     options(Model::Linear, FamilyChoice::Automatic, 0.0012, PriorWeights::None, Assay::Dicentric)},
    {"quasi_poisson_weighted_translocations",
     {"--family", "quasi-poisson", "--weights", "dispersion", "--assay", "translocation"},
     options(Model::LinearQuadratic, FamilyChoice::QuasiPoisson, std::nullopt,
             PriorWeights::InverseDispersion, Assay::Translocation)},
    {"explicit_defaults_and_equals_signs",
     {"--model=lq", "--family=poisson", "--weights=none", "--assay=dicentric"},
     options(Model::LinearQuadratic, FamilyChoice::Poisson, std::nullopt, PriorWeights::None,
             Assay::Dicentric)},
};

class CommandLineOptions : public CommandLine, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(CommandLineOptions, AskTheCoreForTheSameFit) {
    const OptionCase &c = GetParam();
    std::vector<std::string> arguments = {"fit"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back(Barquinero.string());
    const Outcome r = run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expectedCurve(c.options));
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineOptions, ::testing::ValuesIn(kOptionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommandLine, OutputFileGetsTheCurveAndStandardOutputTheSummary) {
    const Outcome r = run({"fit", "-o", "barquinero.kvcurve", Barquinero.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(contentOf(path("barquinero.kvcurve")), expectedCurve(FitOptions{}));
    EXPECT_EQ(r.out, "wrote barquinero.kvcurve\n"
                     "model lq, family poisson\n"
                     "  C     = 0.00128033  (se 0.000471398)\n"
                     "  alpha = 0.0210387  (se 0.00515761)\n"
                     "  beta  = 0.0630326  (se 0.00400738)\n"
                     "phi 0.822122, deviance 6.80976 on 8 df, goodness of fit p = 0.582883\n"
                     "log-likelihood -35.712, AIC 77.4239, BIC 78.6176\n"
                     "dispersion test |u| > 1.96 at 0.25 Gy (u = 2.6098)\n");
    EXPECT_EQ(filesBut({"barquinero.kvcurve"}), std::vector<std::string>{});
}

TEST_F(CommandLine, OutputFileReplacesAnOldOneWithItsPermissions) {
    write("curve.kvcurve", "old");
    fs::permissions(path("curve.kvcurve"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const Outcome r = run({"fit", "--model", "linear", "-o", "curve.kvcurve", Barquinero.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(contentOf(path("curve.kvcurve")),
              expectedCurve(options(Model::Linear, FamilyChoice::Automatic, std::nullopt,
                                    PriorWeights::None, Assay::Dicentric)));
    EXPECT_EQ(fs::status(path("curve.kvcurve")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_NE(r.out.find("model linear, family quasi-poisson\n"), std::string::npos) << r.out;
}

// A write that fails half-way, here at a file size limit of 512 bytes (room
// for the message, not for the curve), must leave the old curve as it was and
// no temporary file behind.
TEST_F(CommandLine, FailedWriteLeavesTheOldFileWhole) {
    write("curve.kvcurve", "the old curve\n");
    const Outcome r = run({"fit", "-o", "curve.kvcurve", Barquinero.string()}, "ulimit -f 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "curve.kvcurve: cannot write: File too large\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contentOf(path("curve.kvcurve")), "the old curve\n");
    EXPECT_EQ(filesBut({"curve.kvcurve"}), std::vector<std::string>{});
}

TEST_F(CommandLine, OutputThatCannotBeCreatedIsAnError) {
    fs::create_directory(path("folder"));
    Outcome r = run({"fit", "-o", "folder", Barquinero.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "folder: cannot write: Is a directory\n");
    EXPECT_TRUE(fs::is_directory(path("folder")));
    EXPECT_EQ(filesBut({"folder"}), std::vector<std::string>{});

    r = run({"fit", "-o", "missing/curve.kvcurve", Barquinero.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "missing/curve.kvcurve: cannot write: No such file or directory\n");
}

TEST_F(CommandLine, FullStandardOutputIsAnError) {
    const Outcome r = run({"fit", Barquinero.string()}, "exec >/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "karvela-cli: cannot write the curve to standard output: No space left on device\n");
}

struct DataCase {
    const char *name;
    const char *counts;
    std::vector<std::string> arguments;
    const char *err;
};

void PrintTo(const DataCase &c, std::ostream *os) {
    *os << c.name;
}

const DataCase kDataCases[] = {
    {"negative_count",
     "D,N,X\n0,5000,8\n1.2,-3,4\n",
     {},
     "counts.csv:3:5: the count N is negative: \"-3\"\n"},
    {"no_cells",
     "D;N;X\n0;5000;8\n0,5;0;0\n",
     {},
     "counts.csv:3:5: no cells were scored (N = 0)\n"},
    {"dose_without_a_number",
     "D,N,X\n0,5000,8\nx,100,3\n",
     {},
     "counts.csv:3:1: the dose \"x\" is not a number\n"},
    {"too_few_doses",
     "D,N,X\n0,5000,8\n1,1000,80\n2,1000,280\n",
     {},
     "counts.csv: too few dose points: fitting 3 coefficients needs at least 4 different doses, "
     "and there are 3\n"},
    {"weights_without_distribution",
     "D,N,X\n0,5000,8\n1,1000,80\n\n2,1000,280\n3,500,310\n",
     {"--weights", "dispersion"},
     "counts.csv:2: weights 1/DI need the dispersion index of every dose point, and at 0 Gy only "
     "the totals are known\n"},
    {"empty_file",
     "",
     {},
     "counts.csv: the file is empty; the first line names the columns: D, "
     "then N and X, or C0, C1, ... Ck\n"},
};

class CommandLineData : public CommandLine, public ::testing::WithParamInterface<DataCase> {};

TEST_P(CommandLineData, ErrorNamesFileAndLineAndKeepsTheOutput) {
    const DataCase &c = GetParam();
    write("counts.csv", c.counts);
    write("curve.kvcurve", "the old curve\n");
    std::vector<std::string> arguments = {"fit", "-o", "curve.kvcurve"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("counts.csv");
    const Outcome r = run(arguments);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contentOf(path("curve.kvcurve")), "the old curve\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineData, ::testing::ValuesIn(kDataCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommandLine, UnreadableCountsFileIsADataError) {
    const Outcome r = run({"fit", "nothing-here.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "nothing-here.csv: cannot read: No such file or directory\n");
}

struct UsageCase {
    const char *name;
    std::vector<std::string> arguments;
    const char *message;
};

void PrintTo(const UsageCase &c, std::ostream *os) {
    *os << c.name;
}

const UsageCase kUsageCases[] = {
    {"nothing", {}, "a subcommand is required"},
    {"unknown_command", {"plot", "x.csv"}, "unknown command \"plot\"; the command is fit"},
    {"no_counts_file", {"fit"}, "COUNTS.csv is required"},
    {"two_counts_files",
     {"fit", "a.csv", "b.csv"},
     "the following argument was not expected: b.csv"},
    {"unknown_option",
     {"fit", "--colour", "red", "a.csv"},
     "the following arguments were not expected: a.csv --colour"},
    {"unknown_model",
     {"fit", "--model", "quadratic", "a.csv"},
     "--model: \"quadratic\" is none of lq or linear"},
    {"unknown_family",
     {"fit", "--family", "Poisson", "a.csv"},
     "--family: \"Poisson\" is none of automatic or poisson or quasi-poisson"},
    {"unknown_weights",
     {"fit", "--weights", "di", "a.csv"},
     "--weights: \"di\" is none of none or dispersion"},
    {"unknown_assay",
     {"fit", "--assay", "fish", "a.csv"},
     "--assay: \"fish\" is none of dicentric or translocation"},
    {"background_not_a_number",
     {"fit", "--background", "0,001", "a.csv"},
     "--background: \"0,001\" is not a number (write it with a decimal point, as 0.0005)"},
    {"background_negative",
     {"fit", "--background", "-0.001", "a.csv"},
     "--background: \"-0.001\" is negative; a background yield is at least 0"},
};

class CommandLineUsage : public CommandLine, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(CommandLineUsage, ExitsTwoWithOneLineAndTheUsage) {
    const UsageCase &c = GetParam();
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "karvela-cli: " + std::string(c.message) + "\n" + Usage);
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineUsage, ::testing::ValuesIn(kUsageCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommandLine, HelpAndVersionGoToStandardOutput) {
    Outcome r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "karvela-cli 1.0\n");
    EXPECT_EQ(r.err, "");

    r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("fit   "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");

    for (const char *flag : {"--help", "-h"}) {
        r = run({"fit", flag});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        for (const char *text : {"Usage: karvela-cli fit [OPTIONS] COUNTS.csv", "--background C",
                                 "--family automatic takes quasi-poisson", "Exit status: 0"})
            EXPECT_NE(r.out.find(text), std::string::npos) << text << " in\n" << r.out;
    }
}

} // namespace
} // namespace karvela
