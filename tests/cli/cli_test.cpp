// SPDX-License-Identifier: GPL-3.0-or-later
//
// karvela-cli as a user runs it: the real executable in a scratch folder, its
// exit status, standard output and standard error, and the files it leaves.

#include "../core/assessment/bayes_references.h"
#include "../core/assessment/mixture_references.h"
#include "../core/assessment/stored_curve.h"
#include "../core/digits_shown.h"
#include "core/actions/dicentric_action.h"
#include "core/assessment/mixed_field.h"
#include "core/assessment/mixed_poisson.h"
#include "core/assessment/partial_body.h"
#include "core/assessment/screening.h"
#include "core/assessment/translocation_scale.h"
#include "core/assessment/whole_body.h"
#include "core/calibration/counts_csv.h"
#include "core/calibration/curve_file.h"
#include "core/calibration/curve_fit.h"
#include "program_run.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace karvela {
namespace {

namespace fs = std::filesystem;
using testing::agreesToDigitsShown;
using testing::contentOf;
using testing::Outcome;
using testing::runProgram;

// Both macros have to be defined as string literals from outside this source. The paths should be
// absolute: the child changes to the scratch folder before it starts the program, so a relative
// path would be looked up there.
const std::string Cli = KARVELA_CLI;
const fs::path Barquinero = fs::path(KARVELA_SOURCE_DIR) / "examples/barquinero-1995-co60.csv";

const std::string Usage =
    "usage: karvela-cli fit [--model lq|linear]\n"
    "                       [--family automatic|poisson|quasi-poisson|negative-binomial]\n"
    "                       [--background C] [--weights none|dispersion]\n"
    "                       [--assay dicentric|translocation|micronucleus] [-o CURVE]\n"
    "                       [--report FILE.pdf] COUNTS.csv\n"
    "Try 'karvela-cli fit --help' for more information.\n";

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place and creates the folder. The pattern must therefore
        // be a string that can be changed, and m_dir is taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "karvela-cli-test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    // Runs after a failed or skipped test too. remove_all deletes a symbolic link itself and not
    // what it points to, so links made by a test need no special care.
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path path(const std::string &name) const { return m_dir / name; }

    // Creates or replaces a file and gives its full path. The stream is a temporary that is
    // destroyed, and so closed, at the end of its statement: the content is complete before a
    // program started next can read it. The length comes from the string, so embedded NULs are
    // written too.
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
        return runProgram(std::move(argv), m_dir);
    }

    // What the scratch folder holds, but for the files named.
    std::vector<std::string> filesBut(std::initializer_list<std::string> known) const {
        // Looks at the top level of the folder only, not into subfolders. A known name that is
        // missing is not reported, so a test that needs the file has to check it separately. The
        // listing comes in no fixed order, which does not matter where the expected answer is an
        // empty list.
        std::vector<std::string> others;
        for (const auto &entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end())
                others.push_back(name);
        }
        return others;
    }

    // Empty until SetUp() has made the folder; path(), write() and run() all build on it.
    fs::path m_dir;
};

// The curve the core fits to the Barquinero table with these options, as
// the curve file holds it.
std::string expectedCurve(const FitOptions &options) {
    // Goes the same way as the program, from the text of the table to the points, the fit and the
    // JSON, but inside the test process. Comparing the two results as text therefore covers the
    // options and the printing of the numbers, not the correctness of the fit itself.
    const auto table = readCountsCsv(contentOf(Barquinero), "barquinero.csv");
    EXPECT_TRUE(table);
    const auto fit = fitCurve(table->points, options);
    EXPECT_TRUE(fit) << fit.error().message;
    return writeCurveJson(fit->curve);
}

// Automatic takes Poisson for this table (phi 0.82), yet its point at 0.25 Gy
// fails the dispersion test.
std::string barquineroWarning() {
    return Barquinero.string() +
           ":4: warning: at 0.25 Gy the aberrations are over-dispersed among the cells (u = "
           "2.6098 > 1.96), yet the automatic family took Poisson standard errors because the "
           "points scatter little about the curve (phi = 0.822122 <= 1); the standard errors may "
           "be too small: consider the quasi-Poisson family or weights 1/DI\n";
}

TEST_F(CommandLine, FitsTheBarquineroTableToTheReferenceCurve) {
    // Without -o the curve itself is the standard output, so the warning has to go to standard
    // error: mixed in, it would make the output unreadable as a curve file. A warning leaves the
    // status at 0.
    const Outcome r = run({"fit", Barquinero.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, barquineroWarning());
    const auto curve = readCurveJson(r.out, "stdout");
    ASSERT_TRUE(curve) << curve.error().text();
    // Each tolerance is half a unit of the last digit written: 1.28033e-3 ends in steps of 1e-8,
    // hence 0.5e-8, and 2.10387e-2 ends in steps of 1e-7, hence 0.5e-7.
    EXPECT_NEAR(curve->coefficients[CoefficientC], 1.28033e-3, 0.5e-8);
    EXPECT_NEAR(*curve->standardErrors[CoefficientC], 4.7140e-4, 0.5e-8);
    EXPECT_NEAR(curve->coefficients[CoefficientAlpha], 2.10387e-2, 0.5e-7);
    EXPECT_NEAR(*curve->standardErrors[CoefficientAlpha], 5.1576e-3, 0.5e-7);
    EXPECT_NEAR(curve->coefficients[CoefficientBeta], 6.30326e-2, 0.5e-7);
    EXPECT_NEAR(*curve->standardErrors[CoefficientBeta], 4.0074e-3, 0.5e-7);
    // The checks above tie the fit to reference numbers; this one ties the printed text to the
    // core's, byte for byte, for default options.
    EXPECT_EQ(r.out, expectedCurve(FitOptions{}));
}

// One row of the option table: the words on the command line and the FitOptions they must amount
// to. The name becomes part of the test's name.
struct OptionCase {
    const char *name;
    std::vector<std::string> arguments;
    FitOptions options;
};

// GoogleTest finds this overload through the namespace of the type, so it must stay beside the
// struct. Without it a failing case would be shown as the raw bytes of the object.
void PrintTo(const OptionCase &c, std::ostream *os) {
    *os << c.name;
}

// Lets a table row state all five choices in one expression. std::nullopt means that no background
// is fixed.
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

// The first two rows give an option and its value as two words, the last one joins them with an
// equals sign; both spellings must lead to the same options.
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

// Takes its parameter through WithParamInterface and not TestWithParam, because CommandLine
// already derives from ::testing::Test and a second such base would be ambiguous.
class CommandLineOptions : public CommandLine, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(CommandLineOptions, AskTheCoreForTheSameFit) {
    const OptionCase &c = GetParam();
    std::vector<std::string> arguments = {"fit"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back(Barquinero.string());
    // Standard error is shown only if the run fails and is not compared: whether a fit draws a
    // warning depends on the options of the row.
    const Outcome r = run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expectedCurve(c.options));
}

// The last argument names each test after its row. GoogleTest accepts only letters, digits and
// underscores there and wants the names to differ, which is why the table writes them with
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineOptions, ::testing::ValuesIn(kOptionCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommandLine, OutputFileGetsTheCurveAndStandardOutputTheSummary) {
    const Outcome r = run({"fit", "-o", "barquinero.kvcurve", Barquinero.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, barquineroWarning());
    EXPECT_EQ(contentOf(path("barquinero.kvcurve")), expectedCurve(FitOptions{}));
    // With -o the standard output is free for a summary. Its figures hang together: 8 df and 3
    // coefficients make 11 dose points, AIC is 2·3 + 2·35.712 = 77.424, and BIC is 3·ln 11 +
    // 2·35.712 = 78.618, both up to the rounding of the log-likelihood.
    EXPECT_EQ(r.out, "wrote barquinero.kvcurve\n"
                     "model lq, family poisson\n"
                     "  C     = 0.00128033  (se 0.000471398)\n"
                     "  alpha = 0.0210387  (se 0.00515761)\n"
                     "  beta  = 0.0630326  (se 0.00400738)\n"
                     "phi 0.822122, deviance 6.80976 on 8 df, goodness of fit p = 0.582883\n"
                     "log-likelihood -35.712, AIC 77.4239, BIC 78.6176\n"
                     "dispersion test |u| > 1.96 at 0.25 Gy (u = 2.6098)\n");
    // No other file may be left: a temporary file used on the way to the curve would show up here.
    EXPECT_EQ(filesBut({"barquinero.kvcurve"}), std::vector<std::string>{});
}

TEST_F(CommandLine, OutputFileReplacesAnOldOneWithItsPermissions) {
    write("curve.kvcurve", "old");
    // Mode 0640, chosen to differ from the 0644 that a new file commonly gets. If the program put
    // a new file in place without carrying the mode over, the check below would see it.
    fs::permissions(path("curve.kvcurve"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const Outcome r = run({"fit", "--model", "linear", "-o", "curve.kvcurve", Barquinero.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(contentOf(path("curve.kvcurve")),
              expectedCurve(options(Model::Linear, FamilyChoice::Automatic, std::nullopt,
                                    PriorWeights::None, Assay::Dicentric)));
    EXPECT_EQ(fs::status(path("curve.kvcurve")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // For the straight line the automatic choice ends at quasi-Poisson, where the quadratic curve
    // with phi 0.822122 got Poisson. The summary names the family that was taken and not the word
    // given as the option.
    EXPECT_NE(r.out.find("model linear, family quasi-poisson\n"), std::string::npos) << r.out;
}

// A write that fails half-way, here at a file size limit of 512 bytes (room
// for the message, not for the curve), must leave the old curve as it was and
// no temporary file behind.
TEST_F(CommandLine, FailedWriteLeavesTheOldFileWhole) {
    write("curve.kvcurve", "the old curve\n");
    // A write beyond the limit raises SIGXFSZ, whose default action ends the process. Status 1 and
    // a message, instead of -1, show that the program gets the write error back and can report it.
    const Outcome r = run({"fit", "-o", "curve.kvcurve", Barquinero.string()}, "ulimit -f 1");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "curve.kvcurve: cannot write: File too large\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contentOf(path("curve.kvcurve")), "the old curve\n");
    EXPECT_EQ(filesBut({"curve.kvcurve"}), std::vector<std::string>{});
}

// Two causes, one form of message: the name given, then the reason from the system. An existing
// folder must survive the attempt, and a missing parent folder is reported and not created.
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

// Standard output that refuses every write: a file of the test's own folder
// opened for reading only, so no device is written to.
constexpr const char *UnwritableStandardOutput = ": >stdout.read-only; exec 1<stdout.read-only";

TEST_F(CommandLine, UnwritableStandardOutputIsAnError) {
    const Outcome r = run({"fit", Barquinero.string()}, UnwritableStandardOutput);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "karvela-cli: cannot write the curve to standard output: Bad file descriptor\n");
}

// One row of bad input: the text of counts.csv, extra options, and the whole of standard error
// expected for it. The text is a C string, so it cannot hold a NUL.
struct DataCase {
    const char *name;
    const char *counts;
    std::vector<std::string> arguments;
    const char *err;
};

void PrintTo(const DataCase &c, std::ostream *os) {
    *os << c.name;
}

// Positions are line and column, both counted from 1. In "1.2,-3,4" the count -3 starts at column
// 5, and so does the first 0 after the semicolon in "0,5;0;0", where the comma is a decimal sign.
// An error about the table as a whole, such as too few doses, names the file alone.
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
    // An old curve is put in the way of -o on purpose: input that is refused must leave it
    // untouched, and the empty standard output shows that no summary claims a curve was written.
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
    // Status 1 and no usage text: the command line is well formed, only the file is missing. A
    // usage error would be status 2.
    const Outcome r = run({"fit", "nothing-here.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "nothing-here.csv: cannot read: No such file or directory\n");
}

// The message is held without the "karvela-cli: " before it and the line end after it; the test
// adds both.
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
    {"unknown_command",
     {"plot", "x.csv"},
     "unknown command \"plot\"; the commands are fit, estimate, limits and interlab"},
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
     "--family: \"Poisson\" is none of automatic or poisson or quasi-poisson or "
     "negative-binomial"},
    {"unknown_weights",
     {"fit", "--weights", "di", "a.csv"},
     "--weights: \"di\" is none of none or dispersion"},
    {"unknown_assay",
     {"fit", "--assay", "fish", "a.csv"},
     "--assay: \"fish\" is none of dicentric or translocation or micronucleus"},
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
    // Equality, not a search: exactly one line of message, then the usage text of fit, and nothing
    // else.
    EXPECT_EQ(r.err, "karvela-cli: " + std::string(c.message) + "\n" + Usage);
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineUsage, ::testing::ValuesIn(kUsageCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Help that was asked for is a result and no error: it goes to standard output with status 0. The
// version is compared whole, the longer texts only by a few phrases, so that their wording can
// change without breaking the test.
TEST_F(CommandLine, HelpAndVersionGoToStandardOutput) {
    Outcome r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "karvela-cli 1.0\n");
    EXPECT_EQ(r.err, "");

    r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("fit   "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");

    // The long and the short flag have to give the same help for the subcommand; each phrase
    // stands for one part of it, from the synopsis to the exit status.
    for (const char *flag : {"--help", "-h"}) {
        r = run({"fit", flag});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        for (const char *text : {"Usage: karvela-cli fit [OPTIONS] COUNTS.csv", "--background C",
                                 "--family automatic takes quasi-poisson", "Exit status: 0"})
            EXPECT_NE(r.out.find(text), std::string::npos) << text << " in\n" << r.out;
    }
}

// --- estimate and limits ---------------------------------------------------------------

const std::string EstimateUsage =
    "usage: karvela-cli estimate (--curve CURVE | --coefficients C,ALPHA,BETA [--covariance V])\n"
    "                            [--method LIST] [--partial] [--heterogeneous] [--d0 GY]\n"
    "                            [--prior uniform:LOW,HIGH|gamma:SHAPE,RATE] [--bands LIST]\n"
    "                            [--time HOURS [--time0 HOURS]]\n"
    "                            [--neutron-curve CURVE --gamma-neutron-ratio R\n"
    "                             [--neutron-photon-fraction P]]\n"
    "                            [--assay dicentric|translocation|micronucleus]\n"
    "                            [--fg VALUE | --paint GROUPS --sex male|female]\n"
    "                            [--background-count XC | --age YEARS [--smoker]\n"
    "                             [--ethnicity E] [--region R]]\n"
    "                            [--format json|csv] [-o FILE] [--report FILE.pdf]\n"
    "                            CASES.csv\n"
    "Try 'karvela-cli estimate --help' for more information.\n";

const std::string LimitsUsage =
    "usage: karvela-cli limits (--curve CURVE | --coefficients C,ALPHA,BETA [--covariance V])\n"
    "                          --cells N1 [--background-rate MU0 | --control Y0/N0]\n"
    "                          [--count Y1]\n"
    "                          [--time HOURS [--time0 HOURS]]\n"
    "                          [--assay dicentric|translocation|micronucleus]\n"
    "                          [--fg VALUE | --paint GROUPS --sex male|female]\n"
    "                          [--background-count XC | --age YEARS [--smoker]\n"
    "                           [--ethnicity E] [--region R]]\n"
    "Try 'karvela-cli limits --help' for more information.\n";

// Fits the table afresh in the test process, where the program reads its curve from curve.kvcurve.
// As the tests compare doubles for equality, they also show that writing the curve and reading it
// back loses no digit.
ExposureCurve barquineroExposure() {
    const auto table = readCountsCsv(contentOf(Barquinero), "barquinero.csv");
    const auto fit = fitCurve(table->points, FitOptions{});
    return *exposureCurve(fit->curve, std::nullopt);
}

// Reads a JSON array of lower limit, value and upper limit. A null entry makes get<double>()
// throw, so this is for estimates whose limits are all defined.
std::vector<double> numbersOf(const nlohmann::json &triple) {
    std::vector<double> out;
    for (const auto &v : triple)
        out.push_back(v.get<double>());
    return out;
}

// The same order as in the JSON, so the two results can be compared directly. All three members
// must hold a value, for they are read without a check.
std::vector<double> numbersOf(const Bounds &b) {
    return {*b.lower, *b.value, *b.upper};
}

// For tests that read a curve file: every one starts with curve.kvcurve from the default fit in
// its folder, and has to count that file among the known ones in filesBut().
class Estimate : public CommandLine {
protected:
    void SetUp() override {
        // The base comes first, because run() needs the scratch folder. If the fit fails, the
        // fatal assertion in SetUp() keeps the test body from running without its curve.
        CommandLine::SetUp();
        ASSERT_EQ(run({"fit", "-o", "curve.kvcurve", Barquinero.string()}).status, 0);
    }
};

// The reference case by the command the manual's example asks for: the very
// doubles of the core, printed so that they read back the same.
TEST_F(Estimate, ReferenceCaseGivesTheCoreNumbers) {
    // The columns say how many cells carry 0, 1, 2 ... aberrations: 302 + 28 + 22 + 8 + 1 = 361
    // cells, and 28 + 2·22 + 3·8 + 4·1 = 100 aberrations. The program must derive both totals
    // itself.
    write("cases.csv", "ID,C0,C1,C2,C3,C4,C5\nexample 1,302,28,22,8,1,0\n");
    const Outcome r = run({"estimate", "--curve", "curve.kvcurve", "--method", "merkle-83,delta",
                           "--partial", "cases.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto json = nlohmann::json::parse(r.out);
    ASSERT_EQ(json["cases"].size(), 1u);
    const auto &c = json["cases"][0];
    EXPECT_EQ(c["id"], "example 1");
    EXPECT_EQ(c["cells"], 361);
    EXPECT_EQ(c["aberrations"], 100);

    const ExposureCurve curve = barquineroExposure();
    const DosePoint counts = pointFromDistribution(0, {302, 28, 22, 8, 1, 0});
    const CaseSummary summary = summarizeCase(counts);
    EXPECT_EQ(c["yield"].get<double>(), summary.yield);
    EXPECT_EQ(c["dispersion_index"].get<double>(), *summary.dispersionIndex);
    EXPECT_EQ(c["u"].get<double>(), *summary.u);
    // In the order of the --method list above, which is the order the estimates must come out in.
    const Method methods[] = {Method::Merkle83, Method::Delta};
    ASSERT_EQ(c["estimates"].size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const DoseEstimate e = estimateWholeBody(curve, counts, summary, {}, methods[i]);
        EXPECT_EQ(c["estimates"][i]["method"], std::string(nameOf(methods[i])));
        EXPECT_EQ(numbersOf(c["estimates"][i]["yield"]), numbersOf(e.yield));
        EXPECT_EQ(numbersOf(c["estimates"][i]["dose"]), numbersOf(e.dose));
    }
    // The partial-body result stands beside the estimates as an object of its own, not as a
    // further entry in the list of methods.
    const auto dolphin = estimateDolphin(curve, counts);
    const auto &p = c["partial_body"];
    EXPECT_EQ(p["method"], "dolphin");
    EXPECT_EQ(p["fraction_of_cells"].get<double>(), dolphin->fractionOfCells);
    EXPECT_EQ(numbersOf(p["yield"]), numbersOf(dolphin->yield));
    EXPECT_EQ(numbersOf(p["dose"]), numbersOf(dolphin->dose));
    EXPECT_EQ(numbersOf(p["fraction_irradiated"]), numbersOf(dolphin->fractionIrradiated));
    // And the published values, rounded.
    const auto dose = numbersOf(c["estimates"][0]["dose"]);
    // These two numbers do not come from the core, so they would catch an error that the program
    // and the core share. 5e-5 is half a unit of the fourth decimal.
    EXPECT_NEAR(dose[0], 1.7117, 5e-5);
    EXPECT_NEAR(dose[2], 2.1867, 5e-5);
}

// The PDF report as pdftotext reads it; empty when it cannot be read.
std::string pdfText(const fs::path &pdf) {
    // The closing "-" sends the text to standard output, -layout keeps what stands side by side on
    // the page in one line, and 2>&1 puts the tool's own complaints into the text shown on
    // failure. The path is quoted for the shell in single quotes, so it must not contain one.
    const std::string command =
        std::string("'") + KARVELA_PDFTOTEXT + "' -layout '" + pdf.string() + "' - 2>&1";
    std::FILE *pipe = ::popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    if (pipe == nullptr)
        return {};
    std::string text;
    char buffer[4096];
    // fread returns 0 at the end of the output. It has to be read to the end before pclose, which
    // waits for the command to finish.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    // pclose gives the command's wait status; anything but 0 means that the tool failed or was not
    // found, and then the text is not to be relied on.
    EXPECT_EQ(::pclose(pipe), 0) << command << "\n" << text;
    return text;
}

// The report of the reference case, dated by SOURCE_DATE_EPOCH, beside the
// usual output.
TEST_F(Estimate, ReportHoldsTheReferenceCase) {
    write("cases.csv", "ID,C0,C1,C2,C3,C4,C5\nexample 1,302,28,22,8,1,0\nsecond,400,10,1,0,0,0\n");
    const Outcome r = run({"estimate", "--curve", "curve.kvcurve", "--format", "csv", "--report",
                           "report.pdf", "cases.csv"},
                          "export SOURCE_DATE_EPOCH=1700000000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, 3), "id,");
    const std::string text = pdfText(path("report.pdf"));
    // 1700000000 seconds after 1970 is 22:13:20 UTC on 2023-11-14; at two hours east of Greenwich
    // it would already be the 15th. The three doses are those of merkle-83, the method taken here
    // without a --method option.
    for (const char *expected :
         {"curve.kvcurve", "example 1", "second", "merkle-83", "1.7117", "1.9313", "2.1867",
          "2023-11-14", "Karvela " KARVELA_VERSION, "Page 1 of"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The report and the output go their separate ways: the CSV on standard output makes no file,
    // so the report is the only new one.
    EXPECT_EQ(filesBut({"cases.csv", "curve.kvcurve", "report.pdf"}), std::vector<std::string>{});
}

// A report that cannot be written is an error that leaves the old one whole;
// without --report no Qt starts at all, so not even a platform that does not
// exist stops the estimate.
TEST_F(Estimate, ReportFailureKeepsTheOldFileAndNoReportNeedsNoQt) {
    write("cases.csv", "N,X\n361,100\n");
    write("report.pdf", "the old report");
    // Room for the CSV on the standard output, not for the report.
    Outcome r = run({"estimate", "--curve", "curve.kvcurve", "--format", "csv", "--report",
                     "report.pdf", "cases.csv"},
                    "ulimit -f 8");
    // The limit of 8 blocks of 512 bytes is 4096 bytes, enough for one CSV row but not for the
    // PDF.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "report.pdf: cannot write: File too large\n");
    EXPECT_EQ(contentOf(path("report.pdf")), "the old report");
    EXPECT_EQ(filesBut({"cases.csv", "curve.kvcurve", "report.pdf"}), std::vector<std::string>{});

    r = run(
        {"estimate", "--curve", "curve.kvcurve", "--report", "missing/report.pdf", "cases.csv"});
    EXPECT_EQ(r.status, 1);
    // rfind with start 0 can match only at the very beginning, so the result 0 means "starts
    // with". The tests below use it the same way. The reason after the colon is left open here.
    EXPECT_EQ(r.err.rfind("missing/report.pdf: cannot write: ", 0), 0u) << r.err;

    r = run({"estimate", "--curve", "curve.kvcurve", "cases.csv"},
            "export QT_QPA_PLATFORM=no-such-platform");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    r = run({"estimate", "--curve", "curve.kvcurve", "--report", "new.pdf", "cases.csv"},
            "export SOURCE_DATE_EPOCH=yesterday");
    // The bad date is found before the estimate is printed: standard output stays empty and no
    // report appears, so a failure does not leave half of the results.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "SOURCE_DATE_EPOCH: \"yesterday\" is not a count of seconds since 1970\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(path("new.pdf")));
}

// One case to a line as it is estimated, its keys in their order, its ID
// escaped, and bytes that are not UTF-8 replaced rather than refused.
TEST_F(Estimate, WritesACaseToALineWithItsTextEscaped) {
    write("cases.csv", "ID,N,X\n\"say \"\"hi\"\"\ttab\",361,100\nbad\xFF byte,500,98\n");
    const Outcome r = run({"estimate", "--curve", "curve.kvcurve", "--partial", "cases.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0], "{\"cases\":[");
    EXPECT_EQ(
        lines[1].rfind(R"({"id":"say \"hi\"\ttab","cells":361,"aberrations":100,"yield":)", 0), 0u)
        << lines[1];
    EXPECT_EQ(lines[2].rfind("{\"id\":\"bad\xEF\xBF\xBD byte\",", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "]}");

    const auto first = nlohmann::ordered_json::parse(lines[1].substr(0, lines[1].size() - 1));
    std::vector<std::string> keys;
    for (const auto &item : first.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "cells", "aberrations", "yield", "dispersion_index",
                                        "u", "estimates", "partial_body", "notes"}));
}

// The dicentric page's defaults, 20 dicentrics in 100 cells: its three doses.
TEST_F(CommandLine, NormalMethodPrintsTheDicentricPageDoses) {
    // The totals N and X alone, as on the page. They do not tell how the aberrations spread among
    // the cells, which is why the dispersion index is expected to be null below.
    write("cases.csv", "N,X\n100,20\n");
    const Outcome r = run({"estimate", "--coefficients", "0.000476,0.01645,0.04925", "--method",
                           "normal", "cases.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The page takes its fields as text and in another order: X before N, and the coefficients as
    // beta, alpha, C, where --coefficients has C first. The values must match those on the command
    // line above.
    const PageFields fields{"20", "100", "0.04925", "0.01645", "0.000476", "", "2"};
    const Triple page = decideDicentricCalculate(fields, {}, '.').state.dose;
    const auto json = nlohmann::json::parse(r.out);
    // Equality of doubles, not closeness: the command and the page have to arrive at the same
    // numbers, bit for bit.
    EXPECT_EQ(numbersOf(json["cases"][0]["estimates"][0]["dose"]),
              (std::vector<double>{page.lower, page.value, page.upper}));
    EXPECT_TRUE(json["cases"][0]["dispersion_index"].is_null());
    EXPECT_TRUE(json["cases"][0]["partial_body"].is_null());
}

// A limit the curve is too uncertain for is null, with the reason beside it.
TEST_F(CommandLine, UndefinedLimitIsNullWithANote) {
    write("cases.csv", "N,X\n361,100\n");
    // The six values run C-C, C-alpha, C-beta, alpha-alpha, alpha-beta, beta-beta, so beta = 0.06
    // gets a variance of 1. A lower band of 0.001 + 0.02·D + (0.06 - k)·D², with k about 1 or
    // more, soon turns down and stays far below the yield of 100/361 = 0.277.
    const Outcome r = run({"estimate", "--coefficients", "0.001,0.02,0.06", "--covariance",
                           "0,0,0,0,0,1", "cases.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto estimate = nlohmann::json::parse(r.out)["cases"][0]["estimates"][0];
    EXPECT_TRUE(estimate["dose"][2].is_null());
    EXPECT_GT(estimate["dose"][1].get<double>(), 0.0);
    EXPECT_EQ(estimate["note"], "the curve's lower confidence band never reaches the upper yield "
                                "limit: the curve is too uncertain for an upper dose limit");
}

// A bad row is named with its line; the others are estimated and written;
// the status says that not all was well. Values that are not defined are
// empty in CSV, and a quoted ID stays one field.
TEST_F(CommandLine, CsvKeepsTheGoodRowsOfAFileWithABadOne) {
    write("cases.csv", "ID;C0;C1;C2\n\"a,1\";90;10;0\nb;0;0;0\nc;0;0;0\nd;5;0;0\n");
    write("out.csv", "old\n");
    const Outcome r = run({"estimate", "--coefficients", "0.001,0.02,0.06", "--method", "delta",
                           "--partial", "--format", "csv", "-o", "out.csv", "cases.csv"});
    EXPECT_EQ(r.status, 1);
    // Errors and notes come in the order of the input. An error about a value gives its column: in
    // "b;0;0;0" the counts begin at column 3. A note concerns a whole row and names the line only.
    EXPECT_EQ(r.err, "cases.csv:2: note: the partial-body estimate is not defined: no cell "
                     "carries two or more aberrations\n"
                     "cases.csv:3:3: no cells were scored (C0, C1, ... are all 0)\n"
                     "cases.csv:4:3: no cells were scored (C0, C1, ... are all 0)\n"
                     "cases.csv:5: note: the partial-body estimate is not defined: no cell "
                     "carries two or more aberrations\n");
    EXPECT_EQ(r.out, "");
    const std::string text = contentOf(path("out.csv"));
    const std::string header =
        "id,cells,aberrations,case_yield,dispersion_index,u,method,yield_lower,yield,yield_upper,"
        "dose_lower,dose,dose_upper,fraction_of_cells,fraction_irradiated_lower,"
        "fraction_irradiated,fraction_irradiated_upper,notes\n";
    // Compared with ASSERT because the rows are cut off behind it by the header's length; with
    // another header the checks below would read the wrong columns.
    ASSERT_EQ(text.substr(0, header.size()), header);
    std::istringstream lines(text.substr(header.size()));
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    // Two good cases times two lines each, delta and then dolphin, the latter asked for by
    // --partial. The two bad cases leave no row.
    ASSERT_EQ(rows.size(), 4u) << text;
    // 90 cells with none and 10 with one give a mean of 0.1 and a variance of (10 - 100·0.01)/99 =
    // 0.0909, so the dispersion index is 0.90909. Its further digits are left out of the
    // comparison.
    const std::string first = "\"a,1\",100,10,0.1,0.90909090";
    EXPECT_EQ(rows[0].substr(0, first.size()), first);
    // Typed coefficients: every row notes the unknown calibrated range, then
    // its own note.
    const std::string range = "\"the curve holds no calibration doses (typed coefficients), so "
                              "its calibrated range is not known and no dose could be checked "
                              "against it";
    const std::string noDolphin = "; the partial-body estimate is not defined: no cell carries "
                                  "two or more aberrations\"";
    // Ten empty fields lie between the method and the notes: three of the yield, three of the
    // dose, the fraction of cells and three of the fraction irradiated. The column count stays the
    // same even when nothing could be estimated.
    EXPECT_EQ(rows[1].substr(rows[1].find(",dolphin,")), ",dolphin,,,,,,,,,,," + range + noDolphin);
    // Five cells without an aberration: yield and dose are 0 with a lower limit of 0, the upper
    // limits are empty, and so are the dispersion index and u, which would divide by a mean of 0.
    EXPECT_EQ(rows[2], "d,5,0,0,,,delta,0,0,,0,0,,,,,," + range + "; " +
                           std::string(NoAberrationNote) + "\"");
    EXPECT_EQ(rows[3], "d,5,0,0,,,dolphin,,,,,,,,,,," + range + noDolphin);
    EXPECT_EQ(filesBut({"cases.csv", "out.csv"}), std::vector<std::string>{});
}

// A file the program cannot read as cases replaces nothing.
TEST_F(CommandLine, BadCasesHeaderLeavesTheOutputAlone) {
    // The column D belongs to a calibration table. Such a file is refused as a whole at its
    // header, unlike the single bad rows of the test above.
    write("cases.csv", "D,N,X\n1,100,2\n");
    write("out.json", "old\n");
    const Outcome r =
        run({"estimate", "--coefficients", "0.001,0.02,0.06", "-o", "out.json", "cases.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "cases.csv:1:1: unknown column \"D\"; the first line names the columns: an "
                     "optional ID, then N and X, or C0, C1, ... Ck\n");
    EXPECT_EQ(contentOf(path("out.json")), "old\n");
    EXPECT_EQ(filesBut({"cases.csv", "out.json"}), std::vector<std::string>{});
    // The same without -o: standard output must not get the beginning of a result either.
    const Outcome toStandardOutput =
        run({"estimate", "--coefficients", "0.001,0.02,0.06", "cases.csv"});
    EXPECT_EQ(toStandardOutput.status, 1);
    EXPECT_EQ(toStandardOutput.out, "");

    // A curve file that no dose can be read off is the file's fault.
    write("flat.kvcurve", "{\"format\": \"karvela-curve\", \"version\": 1, \"coefficients\": "
                          "{\"C\": 0.001, \"alpha\": 0, \"beta\": 0}}\n");
    // cases.csv still has its bad header here, yet the message is about the curve, so the curve is
    // judged before the cases. The status is 1 because the fault lies in a file; unusable
    // coefficients typed on the command line give 2.
    const Outcome flat = run({"estimate", "--curve", "flat.kvcurve", "cases.csv"});
    EXPECT_EQ(flat.status, 1);
    EXPECT_EQ(flat.err, "flat.kvcurve: the curve's alpha and beta are both 0: it does not rise "
                        "with the dose, so no dose can be read off it\n");

    const Outcome missing = run({"estimate", "--curve", "none.kvcurve", "cases.csv"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "none.kvcurve: cannot read: No such file or directory\n");
}

// Painted chromosomes and Sigurdson's background from the options: the
// genome-equivalent yield of the core, with the pages' K.
TEST_F(CommandLine, TranslocationsUseThePaintingAndTheBackground) {
    write("cases.csv", "N,X\n1000,30\n");
    const Outcome r = run({"estimate", "--coefficients", "0.001,0.02,0.06", "--method", "delta",
                           "--assay", "translocation", "--paint", "1,2,4/3,5,6", "--sex", "female",
                           "--age", "45", "--smoker", "--region", "asia", "cases.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Computed from the same groups and sex as on the command line. The options name no ethnicity,
    // and the value expected for it is White.
    const double k = *paintingK("1,2,4/3,5,6", Sex::Female);
    const double xc =
        sigurdsonBackgroundCount(1000, k, {45, Sex::Female, true, Ethnicity::White, Region::Asia});
    const auto json = nlohmann::json::parse(r.out);
    // The program has to pass both the genome factor and the background count on to the core; if
    // either were dropped, the yield would differ from this one.
    EXPECT_EQ(json["cases"][0]["yield"].get<double>(),
              summarizeCase(pointFromTotals(0, 1000, 30), {k, xc}).yield);
}

TEST_F(CommandLine, LimitsPrintsTheScreeningLimits) {
    // At 0.001 per cell, 1000 cells let one aberration be expected. A Poisson count of mean 1
    // exceeds 3 with a chance of 0.019 but exceeds 2 with one of 0.080, which fits the threshold
    // of 3 below.
    const Outcome r = run({"limits", "--coefficients", "0.001,0.02,0.06", "--cells", "1000",
                           "--background-rate", "0.001"});
    ASSERT_EQ(r.status, 0) << r.err;
    CalibrationCurve typed;
    typed.coefficients = {0.001, 0.02, 0.06};
    const auto limits = screeningLimits(*exposureCurve(typed, std::nullopt), 1000, 0.001);
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["cells"], 1000);
    EXPECT_EQ(json["decision_threshold"], 3);
    EXPECT_EQ(json["detection_limit"].get<double>(), limits->detectionLimit);
    EXPECT_EQ(json["dose_at_decision_threshold"].get<double>(), limits->doseAtDecisionThreshold);
    EXPECT_EQ(json["dose_at_detection_limit"].get<double>(), limits->doseAtDetectionLimit);

    // One aberration in 1000 control cells is the same rate of 0.001, yet the threshold rises from
    // 3 to 7, because a rate taken from a single count is itself uncertain.
    const Outcome control = run({"limits", "--coefficients", "0.001,0.02,0.06", "--cells", "1000",
                                 "--control", "1/1000", "--time", "4"});
    ASSERT_EQ(control.status, 0) << control.err;
    EXPECT_EQ(nlohmann::json::parse(control.out)["decision_threshold"], 7);
}

// Translocations are screened on the painted count against the background
// count expected in the N1 cells: 4 in 1000 cells with fg = 0.5 gives y_d = 8,
// where dicentrics against C = 0.001 give 3 (the core's tests work both by
// hand); the doses are read at (count - 4)·2/1000.
TEST_F(CommandLine, LimitsOfTranslocationsStandOnTheirBackground) {
    CalibrationCurve typed;
    typed.coefficients = {0.001, 0.02, 0.06};
    const ExposureCurve curve = *exposureCurve(typed, std::nullopt);
    const std::vector<std::string> base = {"limits", "--coefficients", "0.001,0.02,0.06", "--cells",
                                           "1000"};
    // Adds the options of one example to the shared command line. The output is parsed only after
    // a successful run; otherwise parsing an empty text would throw and end the test instead of
    // reporting failed checks.
    const auto limits = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = base;
        arguments.insert(arguments.end(), more.begin(), more.end());
        const Outcome r = run(arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        // Not const: a key that is missing reads as null, a failure.
        return r.status == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
    };

    auto dicentric = limits({"--background-rate", "0.001"});
    EXPECT_EQ(dicentric["assay"], "dicentric");
    EXPECT_EQ(dicentric["decision_threshold"], 3);
    // Keys that have a meaning for translocations only are left out for dicentrics, not written as
    // null.
    EXPECT_FALSE(dicentric.contains("fg"));
    EXPECT_FALSE(dicentric.contains("background_count"));

    auto painted = limits({"--assay", "translocation", "--fg", "0.5", "--background-count", "4"});
    EXPECT_EQ(painted["assay"], "translocation");
    EXPECT_EQ(painted["fg"], 0.5);
    EXPECT_EQ(painted["background_count"], 4.0);
    EXPECT_EQ(painted["decision_threshold"], 8);
    EXPECT_NEAR(painted["detection_limit"].get<double>(), 12.99468, 5e-5);
    // The dose belongs to the first count above the threshold: 9 painted aberrations less 4
    // expected are 5, times 1/fg = 2 and over 1000 cells, which makes 0.01.
    EXPECT_EQ(painted["dose_at_decision_threshold"].get<double>(), curve.doseAt(0.01));
    // A painted rate of 0.004 per cell is the same background.
    auto rate = limits({"--assay", "translocation", "--fg", "0.5", "--background-rate", "0.004"});
    EXPECT_EQ(rate["background_count"], 4.0);
    EXPECT_EQ(rate["decision_threshold"], 8);
    EXPECT_EQ(rate["dose_at_detection_limit"], painted["dose_at_detection_limit"]);

    // A painted control of 4 in 1000 cells: the conditional binomial test (12,
    // as for dicentrics against that control), its doses less 4 expected.
    auto control = limits({"--assay", "translocation", "--fg", "0.5", "--control", "4/1000"});
    // With as many cells in the control as in the sample, each aberration falls on either side
    // with chance 1/2. Of 17 in all, 13 or more fall on the sample with a chance of 3214/131072 =
    // 0.0245, while 12 or more of 16 have 0.0384. So 13 is the first count above the threshold,
    // and the dose is read there.
    EXPECT_EQ(control["decision_threshold"], 12);
    EXPECT_EQ(control["background_count"], 4.0);
    EXPECT_EQ(control["dose_at_decision_threshold"].get<double>(),
              curve.doseAt((13 - 4) * 2 / 1000.0));

    // Sigurdson's background from the age, as estimate computes it.
    auto aged = limits({"--assay", "translocation", "--paint", "1,2,4", "--sex", "male", "--age",
                        "50", "--smoker"});
    // Neither ethnicity nor region is given, so White and NorthAmerica are expected. The output
    // shows fg even when the painted chromosomes were named instead; it is then the reciprocal of
    // K.
    const double k = *paintingK("1,2,4", Sex::Male);
    EXPECT_EQ(aged["background_count"].get<double>(),
              sigurdsonBackgroundCount(
                  1000, k, {50, Sex::Male, true, Ethnicity::White, Region::NorthAmerica}));
    EXPECT_EQ(aged["fg"].get<double>(), 1 / k);
}

// Merkle's methods need the curve's covariance, so the default method is
// merkle-83 with one and exact-poisson without; the first method asked for
// comes first. Every case has its notes, [] when there are none.
TEST_F(CommandLine, DefaultMethodAndMerkleWithoutCovariance) {
    write("cases.csv", "N,X\n500,120\n");
    const std::string covariance = "1e-7,0,0,2e-5,-1e-5,1.6e-5";
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> methods;
    } rows[] = {
        {{"--coefficients", "0.001,0.02,0.06"}, {"exact-poisson"}},
        {{"--coefficients", "0.001,0.02,0.06", "--covariance", covariance}, {"merkle-83"}},
        {{"--coefficients", "0.001,0.02,0.06", "--method", "delta,merkle-95"},
         {"delta", "merkle-95"}},
    };
    // Each row adds no other option, so the methods that come back are the default for that curve
    // or the list asked for, in its order. A method that lacks its covariance still has its entry.
    for (const auto &row : rows) {
        std::vector<std::string> arguments = {"estimate"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        arguments.push_back("cases.csv");
        const Outcome r = run(arguments);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto estimates = nlohmann::json::parse(r.out)["cases"][0]["estimates"];
        ASSERT_EQ(estimates.size(), row.methods.size()) << r.out;
        for (std::size_t i = 0; i < row.methods.size(); ++i)
            EXPECT_EQ(estimates[i]["method"], row.methods[i]);
    }

    // 1.7096 to 1.9680 Gy would pass for 95% limits; the exact ones are 1.6575
    // to 2.0229.
    const Outcome merkle = run(
        {"estimate", "--coefficients", "0.001,0.02,0.06", "--method", "merkle-83", "cases.csv"});
    ASSERT_EQ(merkle.status, 0) << merkle.err;
    const auto c = nlohmann::json::parse(merkle.out)["cases"][0];
    const auto e = c["estimates"][0];
    EXPECT_TRUE(e["dose"][0].is_null());
    // The dose itself needs no covariance: 120/500 = 0.24 on 0.001 + 0.02·D + 0.06·D² is reached
    // at D = 1.8361. Only the limits are null.
    EXPECT_NEAR(e["dose"][1].get<double>(), 1.8361, 5e-5);
    EXPECT_TRUE(e["dose"][2].is_null());
    EXPECT_TRUE(e["yield"][0].is_null());
    EXPECT_TRUE(e["yield"][2].is_null());
    // Two places for remarks: "note" belongs to one estimate, here for its missing covariance, and
    // "notes" to the whole case, here for the unknown calibrated range.
    EXPECT_EQ(e["note"], std::string(NoCovarianceNote));
    ASSERT_EQ(c["notes"].size(), 1u);
    EXPECT_EQ(c["notes"][0].get<std::string>().rfind("the curve holds no calibration doses", 0),
              0u);

    const Outcome csv = run({"estimate", "--coefficients", "0.001,0.02,0.06", "--covariance",
                             covariance, "--format", "csv", "cases.csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // Without --partial the four fraction columns are absent from the header, so a reader of the
    // CSV has to go by column names and not by position.
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n') + 1),
              "id,cells,aberrations,case_yield,dispersion_index,u,method,yield_lower,yield,"
              "yield_upper,dose_lower,dose,dose_upper,notes\n");
}

// A curve file says its assay and its highest calibration dose (5 Gy for the
// Barquinero fit): a translocation case read off it, or a dose beyond 5 Gy,
// is noted; a case within it has no note.
TEST_F(Estimate, CurveFileNotesItsAssayAndRange) {
    // At 5 Gy the fitted curve gives 0.00128 + 0.10519 + 1.57582 = 1.682 per cell. The first case
    // with 0.1 lies well below that, the second with 1000/500 = 2 above it.
    write("cases.csv", "ID,N,X\nwithin,1000,100\nbeyond,500,1000\n");
    const Outcome r = run({"estimate", "--curve", "curve.kvcurve", "cases.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto cases = nlohmann::json::parse(r.out)["cases"];
    EXPECT_EQ(cases[0]["estimates"][0]["method"], "merkle-83");
    EXPECT_EQ(cases[0]["notes"], nlohmann::json::array());
    ASSERT_EQ(cases[1]["notes"].size(), 1u);
    const std::string beyond = cases[1]["notes"][0];
    EXPECT_NE(beyond.find("beyond the calibrated range, read off an extrapolated curve (the "
                          "highest calibration dose is 5 Gy)"),
              std::string::npos)
        << beyond;

    // The first case, which had no note before, now has one: a curve of another assay is used all
    // the same, with status 0 and a remark.
    const Outcome painted = run({"estimate", "--curve", "curve.kvcurve", "--assay", "translocation",
                                 "--fg", "0.5", "cases.csv"});
    ASSERT_EQ(painted.status, 0) << painted.err;
    EXPECT_EQ(nlohmann::json::parse(painted.out)["cases"][0]["notes"][0],
              "a dicentric curve is used for translocation counts: the doses are read off "
              "another assay's curve");
}

// The same shape as UsageCase but a type of its own, with its own fixture, since these rows are
// checked against the usage text of estimate.
struct AssessmentUsageCase {
    const char *name;
    std::vector<std::string> arguments;
    const char *message;
};

void PrintTo(const AssessmentUsageCase &c, std::ostream *os) {
    *os << c.name;
}

const AssessmentUsageCase kAssessmentUsageCases[] = {
    {"no_curve",
     {"estimate", "c.csv"},
     "give the curve with either --curve CURVE or --coefficients C,ALPHA,BETA"},
    {"two_curves",
     {"estimate", "--curve", "a", "--coefficients", "0,1,1", "c.csv"},
     "give the curve with either --curve CURVE or --coefficients C,ALPHA,BETA"},
    {"coefficients_short",
     {"estimate", "--coefficients", "0.1", "c.csv"},
     "--coefficients: \"0.1\" is not C,ALPHA,BETA (or C,ALPHA for a linear curve)"},
    {"coefficient_comma",
     {"estimate", "--coefficients", "0,001;0,02;0,06", "c.csv"},
     "--coefficients: \"0,001;0,02;0,06\" is not C,ALPHA,BETA (or C,ALPHA for a linear curve)"},
    {"negative_alpha",
     {"estimate", "--coefficients", "0.001,-0.02,0.06", "c.csv"},
     "the curve's alpha is negative; a dose is read off a curve that rises with the dose"},
    {"covariance_five",
     {"estimate", "--coefficients", "0,1,1", "--covariance", "1,0,0,1,0", "c.csv"},
     "--covariance: \"1,0,0,1,0\" is not the six values C-C,C-ALPHA,C-BETA,ALPHA-ALPHA,"
     "ALPHA-BETA,BETA-BETA"},
    {"unknown_method",
     {"estimate", "--coefficients", "0,1,1", "--method", "merkle,delta", "c.csv"},
     "--method: \"merkle\" is none of normal, exact-poisson, merkle-83, merkle-95, delta, bayes"},
    {"empty_method",
     {"estimate", "--coefficients", "0,1,1", "--method", "delta,", "c.csv"},
     "--method: \"\" is none of normal, exact-poisson, merkle-83, merkle-95, delta, bayes"},
    // The prior's and the bands' readers say what is wrong; the option is named.
    {"prior_low_not_below_high",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--prior", "uniform:5,1",
      "c.csv"},
     "--prior: the uniform prior's LOW (5) must be below its HIGH (1)"},
    {"prior_low_negative",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--prior", "uniform:-1,2",
      "c.csv"},
     "--prior: the uniform prior's LOW must be 0 or more, not -1"},
    {"prior_shape_below_one",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--prior", "gamma:0.5,1",
      "c.csv"},
     "--prior: the gamma prior's SHAPE must be 1 or more (below 1 its density is infinite at 0 "
     "Gy), not 0.5"},
    {"prior_rate_zero",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--prior", "gamma:2,0", "c.csv"},
     "--prior: the gamma prior's RATE must be above 0, not 0"},
    {"prior_unknown",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--prior", "beta:1,2", "c.csv"},
     "--prior: unknown prior \"beta:1,2\": give uniform:LOW,HIGH or gamma:SHAPE,RATE"},
    {"prior_one_value",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--prior", "uniform:0", "c.csv"},
     "--prior: the prior \"uniform:0\" needs two numbers after the colon: uniform:LOW,HIGH"},
    {"prior_empty",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--prior", "", "c.csv"},
     "--prior: the prior is empty: give uniform:LOW,HIGH or gamma:SHAPE,RATE"},
    {"bands_decreasing",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--bands", "2,1", "c.csv"},
     "--bands: the dose band edges must increase: 1 follows 2"},
    {"bands_zero",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--bands", "0,1", "c.csv"},
     "--bands: a dose band edge must be above 0 Gy (the first band starts at 0), not 0"},
    {"bands_not_a_number",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--bands", "1,x", "c.csv"},
     "--bands: dose band edge 2 \"x\" is not a number"},
    {"bands_empty",
     {"estimate", "--coefficients", "0,1,1", "--method", "bayes", "--bands", "", "c.csv"},
     "--bands: the dose bands are empty: give edges in Gy such as 1,2"},
    {"prior_without_bayes",
     {"estimate", "--coefficients", "0,1,1", "--method", "delta", "--prior", "gamma:2,1", "c.csv"},
     "--prior goes with --method bayes"},
    {"bands_without_bayes",
     {"estimate", "--coefficients", "0,1,1", "--bands", "1,2", "c.csv"},
     "--bands goes with --method bayes"},
    {"bayes_for_translocations",
     {"estimate", "--coefficients", "0,1,1", "--method", "delta,bayes", "--assay", "translocation",
      "--fg", "0.3", "c.csv"},
     "--method bayes: the Bayesian estimate is for dicentrics and micronuclei: its likelihood is "
     "that of the aberrations as counted, and a genome-equivalent translocation count less its "
     "background is not such a count; take another method"},
    {"time_zero",
     {"estimate", "--coefficients", "0,1,1", "--time", "0", "c.csv"},
     "the exposure time must be a positive number of hours"},
    {"time0_alone",
     {"estimate", "--coefficients", "0,1,1", "--time0", "3", "c.csv"},
     "--time0 goes with --time"},
    {"d0_without_partial",
     {"estimate", "--coefficients", "0,1,1", "--d0", "3", "c.csv"},
     "--d0 goes with --partial or --heterogeneous"},
    {"fg_for_dicentrics",
     {"estimate", "--coefficients", "0,1,1", "--fg", "0.3", "c.csv"},
     "--fg goes with --assay translocation"},
    {"translocation_without_fg",
     {"estimate", "--coefficients", "0,1,1", "--assay", "translocation", "c.csv"},
     "--assay translocation needs either --fg VALUE or --paint GROUPS with --sex"},
    {"fg_above_one",
     {"estimate", "--coefficients", "0,1,1", "--assay", "translocation", "--fg", "1.5", "c.csv"},
     "--fg: \"1.5\" is not a fraction of the genome above 0 and up to 1"},
    {"fg_whose_reciprocal_overflows",
     {"estimate", "--coefficients", "0,1,1", "--assay", "translocation", "--fg", "4.9e-324",
      "c.csv"},
     "--fg: \"4.9e-324\" is too small: its genome factor 1/fg would make the yields too large "
     "to compute"},
    {"paint_without_sex",
     {"estimate", "--coefficients", "0,1,1", "--assay", "translocation", "--paint", "1", "c.csv"},
     "--paint needs --sex male or --sex female"},
    {"paint_y_female",
     {"estimate", "--coefficients", "0,1,1", "--assay", "translocation", "--paint", "1,y", "--sex",
      "female", "c.csv"},
     "--paint: a woman has no chromosome y to paint"},
    {"two_backgrounds",
     {"estimate", "--coefficients", "0,1,1", "--assay", "translocation", "--fg", "0.3",
      "--background-count", "2", "--age", "30", "c.csv"},
     "--background-count and --age (with --smoker, --ethnicity, --region) are two ways to give "
     "the background; give one"},
    {"unknown_region",
     {"estimate", "--coefficients", "0,1,1", "--assay", "translocation", "--fg", "0.3", "--sex",
      "male", "--age", "30", "--region", "europe", "c.csv"},
     "--region: \"europe\" is none of north-america or western-europe or "
     "central-eastern-europe or asia"},
    {"unknown_format",
     {"estimate", "--coefficients", "0,1,1", "--format", "xml", "c.csv"},
     "--format: \"xml\" is none of json or csv"},
    {"no_cases_file", {"estimate", "--coefficients", "0,1,1"}, "CASES.csv is required"},
};

class AssessmentUsage : public CommandLine,
                        public ::testing::WithParamInterface<AssessmentUsageCase> {};

TEST_P(AssessmentUsage, ExitsTwoWithOneLineAndTheUsage) {
    const AssessmentUsageCase &c = GetParam();
    // The cases file exists and is in order, so an error cannot be the fault of the file.
    write("c.csv", "N,X\n100,2\n");
    const Outcome r = run(c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "karvela-cli: " + std::string(c.message) + "\n" + EstimateUsage);
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, AssessmentUsage, ::testing::ValuesIn(kAssessmentUsageCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CommandLine, LimitsUsageErrors) {
    // The bound 9007199254740992 is 2^53, up to which a double holds every whole number exactly.
    // Two backgrounds at once are refused, and so is none; for translocations the message lists
    // more ways to give one, because there it may also be an expected count.
    const std::pair<std::vector<std::string>, const char *> cases[] = {
        {{"limits", "--coefficients", "0,1,1", "--cells", "1000"},
         "give the background with either --background-rate MU0 or --control Y0/N0"},
        {{"limits", "--coefficients", "0,1,1", "--cells", "-3", "--background-rate", "0"},
         "--cells: \"-3\" is not a whole number from 0 to 9007199254740992"},
        {{"limits", "--coefficients", "0,1,1", "--cells", "100", "--control", "3"},
         "--control: \"3\" is not Y0/N0, as 3/2000"},
        {{"limits", "--coefficients", "0,1,1", "--background-rate", "0"}, "--cells is required"},
        {{"limits", "--coefficients", "0,1,1", "--cells", "100", "--background-rate", "0", "--age",
          "30"},
         "--age goes with --assay translocation"},
        {{"limits", "--coefficients", "0,1,1", "--cells", "100", "--assay", "translocation", "--fg",
          "0.5"},
         "--assay translocation needs the background: --background-count XC or --age YEARS for "
         "the count expected in the cells, or --background-rate MU0 or --control Y0/N0"},
        {{"limits", "--coefficients", "0,1,1", "--cells", "100", "--assay", "translocation", "--fg",
          "0.5", "--background-count", "2", "--control", "1/100"},
         "--background-count or --age and --background-rate or --control are two ways to give "
         "the background; give one"},
        {{"limits", "--coefficients", "0,1,1", "--cells", "100", "--assay", "translocation",
          "--background-count", "2"},
         "--assay translocation needs either --fg VALUE or --paint GROUPS with --sex"},
    };
    for (const auto &[arguments, message] : cases) {
        const Outcome r = run(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "karvela-cli: " + std::string(message) + "\n" + LimitsUsage);
    }
    // Zero cells pass the option's own range, which begins at 0, and are refused only by the
    // calculation. Hence status 1 and one line without the usage text.
    const Outcome undefined =
        run({"limits", "--coefficients", "0,1,1", "--cells", "0", "--background-rate", "0.001"});
    EXPECT_EQ(undefined.status, 1);
    EXPECT_EQ(undefined.err,
              "karvela-cli: the number of cells must be a whole number from 1 to 2^53\n");
}

// --- where the output goes ------------------------------------------------------------

// A FIFO made in the scratch folder with a reader on the other end, as a
// program reading a pipe would be. The reader is open before the program
// runs, so its open never waits, and it drains the pipe as it fills.
class Fifo {
public:
    // EXPECT is used because ASSERT cannot return from a constructor.
    explicit Fifo(const fs::path &path) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
        // Opening a FIFO for reading normally waits for a writer; O_NONBLOCK returns at once. It
        // also lets a read on an empty pipe come back instead of holding the thread.
        m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(m_fd, 0) << path;
        // Started last, when all the members it uses are set up. The thread keeps a pointer to
        // this object, which therefore must stay where it is until the thread is joined.
        m_reader = std::thread([this] {
            for (;;) {
                // Read before the pipe is drained, not after. Once the stop is seen, one more full
                // pass follows; checked afterwards, bytes that came between the last read and the
                // stop would be lost.
                const bool last = m_stop;
                // The poll waits 20 ms at most, so a stop is noticed even if no program ever
                // opened the pipe.
                pollfd wait{m_fd, POLLIN, 0};
                ::poll(&wait, 1, 20);
                char buffer[65536];
                // Ends at 0, when no writer has the pipe open, as well as at -1, when a writer is
                // there but the pipe is empty. Neither means that the output is complete; only
                // m_stop decides that.
                for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;)
                    m_text.append(buffer, static_cast<std::size_t>(n));
                if (last)
                    return;
            }
        });
    }
    // Joins the thread before the descriptor it reads from is closed. A thread still joinable when
    // its object is destroyed would end the whole test program.
    ~Fifo() {
        text();
        ::close(m_fd);
    }

    // All that was written, once the program has ended.
    const std::string &text() {
        // May be called again, as the destructor does: the thread is joined once, and later calls
        // return the same text. Because join() waits for the last append, m_text can then be read
        // without a lock.
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        return m_text;
    }

private:
    int m_fd = -1;
    std::string m_text;
    // Atomic because the test sets it while the reader thread looks at it. m_text needs no such
    // care, since the test reads it only after the join.
    std::atomic<bool> m_stop = false;
    std::thread m_reader;
};

// A character device in the scratch folder like the system's null (1,3),
// zero (1,5) or full (1,7); false when this user may not make one.
bool makeDevice(const fs::path &path, unsigned minor) {
    // Major number 1 is that of the memory devices on Linux, so the minor number alone picks the
    // device. The mode is still cut by the umask.
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

bool isKind(const fs::path &path, mode_t kind) {
    struct stat status {};
    // lstat does not follow a symbolic link, so a link is seen as a link. With stat the tests
    // below could not tell a link that was kept from a regular file that took its place.
    return ::lstat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == kind;
}

// What is not a regular file is written as it is: no temporary file beside
// it, no rename over it, and its own errors are reported.
TEST_F(CommandLine, DevicesAndFifosAreWrittenInPlace) {
    const std::string curve = expectedCurve({});
    {
        // The reader has to exist before the run: a program opening a FIFO for writing would
        // otherwise wait for one, and run() would never return.
        Fifo fifo(path("pipe"));
        const Outcome r = run({"fit", "-o", "pipe", Barquinero.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(fifo.text(), curve);
        // Still a FIFO: a temporary file renamed over the name would have left a regular file
        // here.
        EXPECT_TRUE(isKind(path("pipe"), S_IFIFO));
    }
    // The FIFO part above needs no privilege and has been checked by now; only the rest of the
    // test is skipped.
    if (!makeDevice(path("null"), 3) || !makeDevice(path("full"), 7))
        GTEST_SKIP() << "mknod needs root";
    Outcome r = run({"fit", "-o", "null", Barquinero.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("wrote null\n", 0), 0u) << r.out;
    // The error comes from the device itself and is reported under the name given, just as for a
    // regular file.
    r = run({"fit", "-o", "full", Barquinero.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "full: cannot write: No space left on device\n");
    write("cases.csv", "N,X\n361,100\n");
    r = run({"estimate", "--coefficients", "0.001,0.02,0.06", "-o", "null", "cases.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    for (const char *name : {"null", "full"})
        EXPECT_TRUE(isKind(path(name), S_IFCHR)) << name;
    EXPECT_EQ(filesBut({"pipe", "null", "full", "cases.csv"}), std::vector<std::string>{});
}

// A symbolic link stays one and the file it points to gets the output, even
// when that file is still to be made; a folder is refused.
TEST_F(CommandLine, LinksAreFollowedAndFoldersRefused) {
    const std::string curve = expectedCurve({});
    fs::create_directory(path("sub"));
    write("sub/old.kvcurve", "old");
    // A relative target is resolved from the folder of the link, here the scratch folder. The
    // second link points to a file that does not exist yet but whose folder does.
    fs::create_symlink("sub/old.kvcurve", path("link"));
    fs::create_symlink("sub/new.kvcurve", path("dangling"));
    for (const char *name : {"link", "dangling"}) {
        const Outcome r = run({"fit", "-o", name, Barquinero.string()});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        // Checked together with the two contents below: the output must arrive in the target, and
        // the name given must still be a link.
        EXPECT_TRUE(isKind(path(name), S_IFLNK)) << name;
    }
    EXPECT_EQ(contentOf(path("sub/old.kvcurve")), curve);
    EXPECT_EQ(contentOf(path("sub/new.kvcurve")), curve);

    const Outcome folder = run({"fit", "-o", "sub", Barquinero.string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.err, "sub: cannot write: Is a directory\n");
    EXPECT_EQ(filesBut({"sub", "link", "dangling"}), std::vector<std::string>{});
}

// -o - is the standard output, as the Unix habit has it: no file named "-".
TEST_F(CommandLine, DashIsTheStandardOutput) {
    // Equal to the bare curve: with "-o -" the summary that goes with an output file must not
    // appear, or it would end up in the curve.
    Outcome r = run({"fit", "-o", "-", Barquinero.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expectedCurve({}));
    write("cases.csv", "N,X\n361,100\n");
    r = run({"estimate", "--coefficients", "0.001,0.02,0.06", "--format", "csv", "-o", "-",
             "cases.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("id,cells,", 0), 0u) << r.out;
    EXPECT_EQ(filesBut({"cases.csv"}), std::vector<std::string>{});
}

// The report goes where the output would: through a link to its target, into
// a FIFO as it is drawn.
TEST_F(Estimate, ReportFollowsLinksAndWritesIntoAFifo) {
    write("cases.csv", "N,X\n361,100\n");
    write("old.pdf", "old");
    fs::create_symlink("old.pdf", path("link.pdf"));
    Outcome r = run({"estimate", "--curve", "curve.kvcurve", "-o", "out.json", "--report",
                     "link.pdf", "cases.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(isKind(path("link.pdf"), S_IFLNK));
    // A PDF file begins with %PDF-, so this is enough to see that the old text in the link's
    // target was replaced by a report.
    EXPECT_EQ(contentOf(path("old.pdf")).rfind("%PDF-", 0), 0u);

    Fifo fifo(path("pdf"));
    r = run(
        {"estimate", "--curve", "curve.kvcurve", "-o", "out.json", "--report", "pdf", "cases.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A FIFO cannot be rewound, so the report has to be written from front to back. The start and
    // the closing %%EOF together show that it came through whole.
    const std::string pdf = fifo.text();
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
    EXPECT_TRUE(isKind(path("pdf"), S_IFIFO));
}

// An output that is one of the inputs, under any name, or both outputs in one
// file, is a mistake on the command line: nothing is read or written.
TEST_F(Estimate, OutputThatWouldReplaceAnInputIsRefused) {
    write("cases.csv", "N,X\n361,100\n");
    // A copy, so that a program that failed to refuse could damage only the scratch folder and not
    // the table in the source tree.
    write("counts.csv", contentOf(Barquinero));
    fs::create_symlink("cases.csv", path("cases-link.csv"));
    // A hard link is a second name of equal rank for the same file. Comparing paths, even resolved
    // ones, cannot find that out; the identity of the file has to be compared.
    fs::create_hard_link(path("counts.csv"), path("counts-hard.csv"));
    const std::string curveFile = contentOf(path("curve.kvcurve"));
    const std::vector<std::string> estimate = {"estimate", "--curve", "curve.kvcurve"};
    const auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = estimate;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // The same file reached by its own name, with ./ before it, by a hard link, by a symbolic link
    // and by way of the parent folder. In the last row neither output exists yet, so there the two
    // names have to be recognised as one without a file to look at.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"fit", "-o", "counts.csv", "counts.csv"},
         "-o: \"counts.csv\" is the counts file counts.csv; the curve would replace its own input"},
        {{"fit", "-o", "./counts.csv", "counts.csv"},
         "-o: \"./counts.csv\" is the counts file counts.csv; the curve would replace its own "
         "input"},
        {{"fit", "-o", "counts-hard.csv", "counts.csv"},
         "-o: \"counts-hard.csv\" is the counts file counts.csv; the curve would replace its own "
         "input"},
        {with({"-o", "cases-link.csv", "cases.csv"}),
         "-o: \"cases-link.csv\" is the cases file cases.csv; it would replace its own input"},
        {with({"--report", "cases.csv", "cases.csv"}),
         "--report: \"cases.csv\" is the cases file cases.csv; it would replace its own input"},
        {with({"-o", "../" + m_dir.filename().string() + "/curve.kvcurve", "cases.csv"}),
         "-o: \"../" + m_dir.filename().string() +
             "/curve.kvcurve\" is the curve file curve.kvcurve; it would replace its own input"},
        {with({"-o", "same.pdf", "--report", "./same.pdf", "cases.csv"}),
         "-o and --report name the same file \"./same.pdf\"; give each its own"},
    };
    for (const auto &[arguments, message] : cases) {
        const Outcome r = run(arguments);
        EXPECT_EQ(r.status, 2) << message;
        // Only the first line is compared, because the rows mix fit and estimate, whose usage
        // texts differ.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "karvela-cli: " + message + "\n");
        EXPECT_EQ(r.out, "");
    }
    // The refusal is worth something only if it comes before any output is opened, so all the
    // inputs are compared with what they held.
    EXPECT_EQ(contentOf(path("cases.csv")), "N,X\n361,100\n");
    EXPECT_EQ(contentOf(path("counts.csv")), contentOf(Barquinero));
    EXPECT_EQ(contentOf(path("curve.kvcurve")), curveFile);
    EXPECT_EQ(
        filesBut({"cases.csv", "counts.csv", "cases-link.csv", "counts-hard.csv", "curve.kvcurve"}),
        std::vector<std::string>{});
}

// --- what is read ----------------------------------------------------------------------

// Every input has a limit, named in the message; a device that never ends
// (like /dev/zero) ends the same way instead of taking the memory.
TEST_F(Estimate, InputsLargerThanTheirLimitsAreRefused) {
    // Gives a file of the wished length without writing its content: the added part reads as zero
    // bytes and, where the file system allows, takes no room on the disk.
    const auto sparse = [&](const std::string &name, std::uintmax_t size) {
        write(name, "");
        fs::resize_file(path(name), size);
    };
    constexpr std::uintmax_t MiB = 1 << 20;
    sparse("big.csv", 64 * MiB + 1);
    sparse("limit.csv", 64 * MiB);
    write("cases.csv", "N,X\n361,100\n");
    // The first long line has 1048577 characters, one too many, and the second exactly 1048576.
    // Together they pin the limit to the byte, as big.csv and limit.csv do for 64 MiB.
    write("long.csv", "N,X\n361,100\n" + std::string(MiB + 1, 'x'));
    write("longest.csv", "N,X\n361,100\n" + std::string(MiB, 'x') + "\n");
    const std::vector<std::string> estimate = {"estimate", "--coefficients", "0.001,0.02,0.06"};
    struct Row {
        std::vector<std::string> arguments;
        std::string err; // the start of standard error
    };
    std::vector<Row> rows = {
        {{"fit", "big.csv"},
         "big.csv: cannot read: the file is larger than 64 MiB, the most that is read\n"},
        {{"estimate", "--curve", "big.csv", "cases.csv"},
         "big.csv: cannot read: the file is larger than 64 MiB, the most that is read\n"},
        {{"estimate", "--coefficients", "0.001,0.02,0.06", "long.csv"},
         "long.csv:3: cannot read: the line is longer than 1 MiB, the most a line may hold\n"},
        // At the limit the file is read, and what it holds is the problem.
        {{"fit", "limit.csv"}, "limit.csv:1:1: "},
        {{"estimate", "--coefficients", "0.001,0.02,0.06", "longest.csv"}, "longest.csv:3:"},
    };
    // Only for a user who may make devices. The same endless device is stopped by the file limit
    // as a counts or curve file, but by the line limit as a cases file, since it never yields a
    // line end.
    if (makeDevice(path("zero"), 5)) {
        rows.push_back({{"fit", "zero"},
                        "zero: cannot read: the file is larger than 64 MiB, the most that is "
                        "read\n"});
        rows.push_back({{"estimate", "--curve", "zero", "cases.csv"},
                        "zero: cannot read: the file is larger than 64 MiB, the most that is "
                        "read\n"});
        rows.push_back({{"estimate", "--coefficients", "0.001,0.02,0.06", "zero"},
                        "zero:1: cannot read: the line is longer than 1 MiB, the most a line may "
                        "hold\n"});
    }
    for (const Row &row : rows) {
        const Outcome r = run(row.arguments);
        EXPECT_EQ(r.status, 1) << row.err;
        EXPECT_EQ(r.err.substr(0, row.err.size()), row.err);
        // Looks for a size message behind the expected start. For limit.csv, whose expected text
        // stops after the position, this makes sure that the complaint is about the content and
        // not the size.
        EXPECT_EQ(r.err.find("larger than", row.err.size()), std::string::npos) << r.err;
    }
}

// Memory that runs out is a message and status 1, not an abort.
TEST_F(CommandLine, MemoryThatRunsOutIsAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than any limit leaves";
#endif
    write("big.csv", "");
    // 60 MiB stays below the 64 MiB limit for a file, so the program will try to read it; over
    // that limit it would be refused for its size and the test would show nothing about memory.
    fs::resize_file(path("big.csv"), 60u << 20);
    // The least address space the program starts in, found by trying; then
    // too little more for the file.
    std::string limit;
    // "ulimit -v" counts in KiB, hence the factor 1024. The smallest step that starts the program
    // gets 16 MiB more; if 128 is the first to work, the limit becomes 144 MiB. The steps have to
    // stay close enough for the slack not to hold the file.
    for (const int megabytes : {32, 64, 96, 128, 192, 256, 384, 512, 768, 1024}) {
        const std::string candidate = "ulimit -v " + std::to_string(megabytes * 1024);
        if (run({"--version"}, candidate).status == 0) {
            limit = "ulimit -v " + std::to_string((megabytes + 16) * 1024);
            break;
        }
    }
    // If the program did not even start with 1024 MiB, the test fails here instead of running
    // without a limit.
    ASSERT_FALSE(limit.empty());
    const Outcome r = run({"fit", "big.csv"}, limit);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "karvela-cli: out of memory\n");
}

// A message quoting a file's bytes shows a NUL or another control character as
// an escape, and the whole message with its line end gets out.
TEST_F(CommandLine, ControlCharactersInMessagesAreEscaped) {
    // The NUL lies inside the array, so the length has to come from sizeof, less one for the
    // terminating NUL. Built from the pointer alone, the string would end after the a.
    constexpr char Counts[] = "D,N,X\n0,100,a\0b\x1b[2J,\n";
    write("counts.csv", std::string(Counts, sizeof Counts - 1));
    const Outcome r = run({"fit", "counts.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("a\\x00b\\x1b[2J"), std::string::npos) << r.err;
    // The escape must take the place of the byte itself. The line end at the close shows that the
    // message was not cut off at the NUL.
    EXPECT_EQ(r.err.find('\0'), std::string::npos);
    EXPECT_EQ(r.err.back(), '\n');
}

// The smallest fg the command takes: every number it writes is still finite
// or left out, and both outputs stay valid.
TEST_F(CommandLine, ExtremeGenomeFactorsWriteNoNumberThatIsNotFinite) {
    // One cell with 1000 aberrations at fg = 1.2e-292 gives a yield of 1000/1.2e-292 = 8.3e294,
    // still a finite double; squaring such a number on the way would overflow.
    write("cases.csv", "N,X\n1,1000\n");
    const std::vector<std::string> arguments = {
        "estimate", "--coefficients", "0.001,0.02,0.06",
        "--assay",  "translocation",  "--fg",
        "1.2e-292", "--method",       "normal,exact-poisson,merkle-83,delta",
        "cases.csv"};
    Outcome r = run(arguments);
    ASSERT_EQ(r.status, 0) << r.err;
    // JSON has no notation for infinity or NaN, so one of these words in the output would make it
    // invalid.
    for (const char *word : {"inf", "nan"})
        EXPECT_EQ(r.out.find(word), std::string::npos) << r.out;
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_GT(json["cases"][0]["yield"].get<double>(), 1e294) << r.out;

    std::vector<std::string> csv = arguments;
    // Inserted before the last argument, so that the cases file stays at the end.
    csv.insert(csv.end() - 1, {"--format", "csv"});
    r = run(csv);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *word : {"inf", "nan"})
        EXPECT_EQ(r.out.find(word), std::string::npos) << r.out;
}

// A platform that cannot start (an X display that is not there) is no abort
// after the output is out: offscreen stands in and the report is written.
TEST_F(Estimate, ReportWithoutADisplayFallsBackToOffscreen) {
    write("cases.csv", "N,X\n361,100\n");
    for (const char *environment :
         {"export QT_QPA_PLATFORM=xcb DISPLAY=:999", "export QT_QPA_PLATFORM=no-such-platform"}) {
        fs::remove(path("report.pdf"));
        const Outcome r =
            run({"estimate", "--curve", "curve.kvcurve", "--report", "report.pdf", "cases.csv"},
                environment);
        EXPECT_EQ(r.status, 0) << environment << ": " << r.err;
        EXPECT_EQ(r.out.rfind("{\"cases\":[", 0), 0u);
        EXPECT_EQ(contentOf(path("report.pdf")).rfind("%PDF-", 0), 0u) << environment;
    }
}

// A fit that gives no usable curve exits 1, writes nothing, and says which
// coefficient and what to try.
TEST_F(CommandLine, FitRefusesACurveNoDoseCanBeReadOff) {
    // The four tables fail for different reasons. The yields 0.001, 0.2, 0.3, 0.33 flatten, so
    // beta turns negative; 0.1 down to 0.02 fall with the dose. Doses that differ by 1e-7 hardly
    // separate the constant from the slope. At doses of 1e-100 the square is 1e-200, and the
    // square of that, 1e-400, is too small for a double.
    const struct {
        const char *counts;
        std::vector<std::string> options;
        const char *says;
    } cases[] = {
        {"D,N,X\n0,1000,1\n1,1000,200\n2,1000,300\n3,1000,330\n",
         {},
         "the best curve has a negative coefficient (beta = -"},
        {"D,N,X\n0,1000,100\n1,1000,80\n2,1000,50\n3,1000,20\n",
         {"--model", "linear"},
         "the yields fall with the dose"},
        {"D,N,X\n1,1000,100\n1.0000001,1000,101\n1.0000002,1000,102\n",
         {"--model", "linear"},
         "C and alpha cannot be told apart at these doses"},
        {"D,N,X\n0,1000,2\n1e-100,1000,5\n2e-100,1000,9\n3e-100,1000,14\n",
         {},
         "beta cannot be estimated at these doses"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.counts);
        write("counts.csv", c.counts);
        // Both ways out are tried with each table, since neither the standard output nor a file
        // may get an unusable curve.
        for (const bool toFile : {false, true}) {
            std::vector<std::string> arguments = {"fit"};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            if (toFile)
                arguments.insert(arguments.end(), {"-o", "curve.kvcurve"});
            arguments.push_back("counts.csv");
            const Outcome r = run(arguments);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            // A message in three parts: the file it concerns, what is wrong with the curve, and a
            // suggestion of what to try.
            EXPECT_EQ(r.err.rfind("counts.csv: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("try "), std::string::npos) << r.err;
            EXPECT_EQ(filesBut({"counts.csv"}), std::vector<std::string>{});
        }
    }
}

// Cells that scatter far beyond Poisson at two doses, while the points lie on
// the curve: the curve is written with a warning on each of their lines, and
// estimate takes it.
TEST_F(CommandLine, FitWarnsOfOverdispersedPointsByTheirLines) {
    std::string counts = "D";
    for (int k = 0; k <= 30; ++k)
        counts += ",C" + std::to_string(k);
    // Builds a row from the few columns that are not 0, given as pairs of aberrations per cell and
    // number of cells. {14, 20} means 20 cells with 14 each.
    const auto row = [](const char *dose, std::vector<std::pair<int, int>> cells) {
        std::vector<int> columns(31, 0);
        for (const auto &[k, n] : cells)
            columns[static_cast<std::size_t>(k)] = n;
        std::string line = dose;
        for (const int n : columns)
            line += "," + std::to_string(n);
        return line;
    };
    // Each dose has 1000 cells, with 2, 82, 282 and 602 aberrations. These yields lie exactly on
    // 0.002 + 0.02·D + 0.06·D², so the points do not scatter and the family stays Poisson. At 2
    // and 3 Gy, however, a mere 20 cells carry nearly all the aberrations.
    counts += "\n" + row("0", {{0, 998}, {1, 2}}) + "\n" + row("1", {{0, 920}, {1, 79}, {3, 1}}) +
              "\n" + row("2", {{0, 978}, {1, 2}, {14, 20}}) + "\n" +
              row("3", {{0, 978}, {1, 2}, {30, 20}}) + "\n";
    write("counts.csv", counts);
    const Outcome r = run({"fit", "-o", "curve.kvcurve", "counts.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    EXPECT_EQ(
        lines[0].rfind("counts.csv:4: warning: at 2 Gy the aberrations are over-dispersed", 0), 0u)
        << lines[0];
    EXPECT_EQ(
        lines[1].rfind("counts.csv:5: warning: at 3 Gy the aberrations are over-dispersed", 0), 0u)
        << lines[1];
    EXPECT_NE(r.out.find("model lq, family poisson\n"), std::string::npos) << r.out;

    // A warning does not spoil the curve: the file just written has to be accepted as an input.
    write("cases.csv", "ID,N,X\nA,500,60\n");
    const Outcome estimate = run({"estimate", "--curve", "curve.kvcurve", "cases.csv"});
    EXPECT_EQ(estimate.status, 0) << estimate.err;
}

// The fit report beside the curve, with the Barquinero fit's numbers; the
// curve is written even when the report cannot be, and then the status is 1.
TEST_F(CommandLine, FitReportBesideTheCurve) {
    Outcome r = run({"fit", "-o", "b.kvcurve", "--report", "fit.pdf", Barquinero.string()},
                    "export SOURCE_DATE_EPOCH=1700000000");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, barquineroWarning());
    EXPECT_EQ(contentOf(path("b.kvcurve")), expectedCurve(FitOptions{}));
    EXPECT_EQ(r.out.rfind("wrote b.kvcurve\n", 0), 0u) << r.out;
    const std::string text = pdfText(path("fit.pdf"));
    // One phrase or number from each part of the report, read back from the PDF. The u of 2.6098
    // is shown there with three decimals as 2.610, and "Page 2 of 2" fixes the length of the
    // report.
    for (const char *expected :
         {"Calibration curve fit", "2023-11-14", "none: every cell counts alike",
          "barquinero-1995-co60.csv", "0.00128033", "0.000471398", "0.0630326", "0.00400738",
          "6.80976", "-35.712", "77.4239", "78.6176", "2.610 over-dispersed",
          "Fitted calibration curve", "Reviewer", "Page 2 of 2"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(filesBut({"b.kvcurve", "fit.pdf"}), std::vector<std::string>{});

    // The curve on the standard output, the report in its file.
    r = run({"fit", "--report", "again.pdf", Barquinero.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expectedCurve(FitOptions{}));
    EXPECT_EQ(contentOf(path("again.pdf")).rfind("%PDF-", 0), 0u);

    // The curve is a result of its own and is kept when the report fails, so a status of 1 does
    // not mean that no file was written.
    r = run({"fit", "-o", "c.kvcurve", "--report", "missing/fit.pdf", Barquinero.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing/fit.pdf: cannot write: "), std::string::npos) << r.err;
    EXPECT_EQ(contentOf(path("c.kvcurve")), expectedCurve(FitOptions{}));

    // A date that is none stops before anything is written.
    r = run({"fit", "-o", "d.kvcurve", "--report", "d.pdf", Barquinero.string()},
            "export SOURCE_DATE_EPOCH=yesterday");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "SOURCE_DATE_EPOCH: \"yesterday\" is not a count of seconds since 1970\n");
    // d.kvcurve must be missing: the date is checked before the curve is written, unlike the
    // folder of the report in the run before.
    EXPECT_EQ(filesBut({"b.kvcurve", "fit.pdf", "again.pdf", "c.kvcurve"}),
              std::vector<std::string>{});
}

// The counterpart for fit of the checks on estimate's outputs. Here all rows belong to one
// subcommand, so the message can be compared together with the full usage text.
TEST_F(CommandLine, FitReportThatWouldReplaceAnInputOrTheCurveIsRefused) {
    write("counts.csv", contentOf(Barquinero));
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"fit", "--report", "./counts.csv", "counts.csv"},
         "--report: \"./counts.csv\" is the counts file counts.csv; the report would replace its "
         "own input"},
        {{"fit", "-o", "same.pdf", "--report", "./same.pdf", "counts.csv"},
         "-o and --report name the same file \"./same.pdf\"; give each its own"},
    };
    for (const auto &[arguments, message] : cases) {
        const Outcome r = run(arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "karvela-cli: " + message + "\n" + Usage);
    }
    // Neither run may have touched the input or begun an output; same.pdf in particular must not
    // exist.
    EXPECT_EQ(contentOf(path("counts.csv")), contentOf(Barquinero));
    EXPECT_EQ(filesBut({"counts.csv"}), std::vector<std::string>{});
}

// The estimate goes out in large blocks: a run of many of them comes out
// whole, to the standard output and to a file alike, and a block that cannot
// be written stops the run there, before the rows far beyond it are read.
TEST_F(CommandLine, EstimateWritesEveryBlockAndStopsAtOneThatFails) {
    constexpr int Cases = 3000;
    std::string cases = "ID,N,X\n";
    for (int i = 1; i <= Cases; ++i)
        cases += "case-" + std::to_string(i) + ",1000," + std::to_string(i % 50) + "\n";
    cases += "bad,1000,x\n";
    write("cases.csv", cases);
    const std::vector<std::string> estimate = {"estimate", "--coefficients", "0.001,0.02,0.06",
                                               "--method", "normal,exact-poisson,delta"};
    const std::string badRow =
        "cases.csv:" + std::to_string(Cases + 2) + ":10: the count X is not a number: \"x\"\n";
    const auto lines = [](const std::string &text) {
        return std::count(text.begin(), text.end(), '\n');
    };

    std::vector<std::string> arguments = estimate;
    arguments.push_back("cases.csv");
    const Outcome json = run(arguments);
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.err, badRow);
    ASSERT_GT(json.out.size(), 4u * 64 * 1024);
    EXPECT_EQ(json.out.substr(0, 11), "{\"cases\":[\n");
    EXPECT_EQ(json.out.substr(json.out.size() - 4), "\n]}\n");
    EXPECT_EQ(lines(json.out), Cases + 2);
    EXPECT_NE(json.out.find("{\"id\":\"case-" + std::to_string(Cases) + "\""), std::string::npos);

    arguments = estimate;
    for (const char *more : {"--format", "csv", "-o", "results.csv", "cases.csv"})
        arguments.push_back(more);
    const Outcome csv = run(arguments);
    EXPECT_EQ(csv.status, 1);
    EXPECT_EQ(csv.err, badRow);
    EXPECT_EQ(csv.out, "");
    const std::string written = contentOf(path("results.csv"));
    EXPECT_EQ(lines(written), 3 * Cases + 1);
    EXPECT_EQ(written.substr(written.rfind('\n', written.size() - 2) + 1, 11), "case-3000,1");

    arguments = estimate;
    arguments.push_back("cases.csv");
    const Outcome refused = run(arguments, UnwritableStandardOutput);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "karvela-cli: cannot write to standard output: Bad file descriptor\n");
}

// --- heterogeneous exposures, mixed fields and the count against the background ------

// A triple of the JSON against the digits a reference shows: "null" must be
// null, nullptr is a part the reference does not give.
void expectTriple(const nlohmann::json &triple, const std::array<const char *, 3> &reference,
                  const std::string &what) {
    ASSERT_TRUE(triple.is_array() && triple.size() == 3) << what << ": " << triple;
    for (std::size_t i = 0; i < 3; ++i) {
        const char *r = reference[i];
        if (!r)
            continue;
        if (std::string(r) == "null")
            EXPECT_TRUE(triple[i].is_null()) << what << " [" << i << "]: " << triple[i];
        else if (!triple[i].is_number())
            ADD_FAILURE() << what << " [" << i << "] is " << triple[i] << ", not " << r;
        else
            EXPECT_TRUE(agreesToDigitsShown(triple[i].get<double>(), r))
                << what << " [" << i << "]";
    }
}

std::vector<std::optional<double>> optionalsOf(const nlohmann::json &triple) {
    std::vector<std::optional<double>> out;
    for (const auto &v : triple)
        out.push_back(v.is_null() ? std::nullopt : std::optional<double>(v.get<double>()));
    return out;
}

std::vector<std::optional<double>> optionalsOf(const Bounds &b) {
    return {b.lower, b.value, b.upper};
}

// The linear neutron curve of the mixed-field reference table, with the
// covariance that reproduces its limits (its derivation is with the core's
// tests); without it, the curve as published.
CalibrationCurve referenceNeutronCurve(bool withCovariance = true) {
    CalibrationCurve curve;
    curve.model = Model::Linear;
    curve.coefficients = {1.6659305e-3, 0.77187898, 0};
    curve.fitted = {true, true, false};
    if (withCovariance)
        curve.covariance =
            Covariance{{{1e-6, -6.5181e-6, 0}, {-6.5181e-6, 8.09816e-3, 0}, {0, 0, 0}}};
    return curve;
}

std::string casesOf(const std::vector<std::int64_t> &cells) {
    std::string header = "ID";
    std::string row = "case";
    for (std::size_t k = 0; k < cells.size(); ++k) {
        header += ",C" + std::to_string(k);
        row += "," + std::to_string(cells[k]);
    }
    return header + "\n" + row + "\n";
}

// The stored dicentric curve the references were computed on, as gamma.kvcurve,
// and the reference neutron curve as neutron.kvcurve.
class Mixed : public CommandLine {
protected:
    void SetUp() override {
        CommandLine::SetUp();
        write("gamma.kvcurve", writeCurveJson(testing::storedDicentricCurve()));
        write("neutron.kvcurve", writeCurveJson(referenceNeutronCurve()));
    }

    // The first case of estimate --curve gamma.kvcurve with these arguments.
    nlohmann::json firstCase(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"estimate", "--curve", "gamma.kvcurve"});
        arguments.push_back("cases.csv");
        const Outcome r = run(arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        if (r.status != 0)
            return nlohmann::json::object();
        return nlohmann::json::parse(r.out)["cases"][0];
    }
};

ExposureCurve storedExposure(std::optional<Protraction> protraction = std::nullopt) {
    return *exposureCurve(testing::storedDicentricCurve(), protraction);
}

// The in-vitro mixtures of Pujol et al. (2016) on the stored curve, acute and
// one of them for a 6 h exposure: the published digits, and the very doubles
// of the core.
TEST_F(Mixed, HeterogeneousMixturesReproduceTheReferences) {
    for (const testing::MixtureReference &row : testing::MixtureReferences) {
        const std::string what = std::to_string(row.cells[0]) + (row.hours > 0 ? " 6 h" : "");
        SCOPED_TRACE(what);
        write("cases.csv", casesOf(row.cells));
        std::vector<std::string> arguments = {"--heterogeneous"};
        if (row.hours > 0)
            arguments.insert(arguments.end(), {"--time", std::to_string(row.hours)});
        auto c = firstCase(arguments);
        auto &h = c["heterogeneous"];
        ASSERT_TRUE(h.is_object()) << c;
        EXPECT_EQ(h["method"], "mixed-poisson");
        EXPECT_TRUE(agreesToDigitsShown(h["fraction_of_cells"].get<double>(), row.w));
        const double l1 = h["yield"][0][1].get<double>();
        const double l2 = h["yield"][1][1].get<double>();
        EXPECT_GT(l1, l2);
        EXPECT_TRUE(agreesToDigitsShown(l1, row.l1));
        EXPECT_TRUE(agreesToDigitsShown(l2, row.l2));
        // The yields' limits are l -/+ 1.96 sd, negatives 0.
        EXPECT_TRUE(agreesToDigitsShown((h["yield"][0][2].get<double>() - l1) / 1.96, row.sd1));
        EXPECT_TRUE(agreesToDigitsShown((h["yield"][1][2].get<double>() - l2) / 1.96, row.sd2));
        expectTriple(h["dose"][0], row.d1, what + " D1");
        expectTriple(h["dose"][1], row.d2, what + " D2");
        expectTriple(h["fraction_irradiated"], row.f1, what + " F1");

        const auto core = estimateMixedPoisson(
            storedExposure(row.hours > 0 ? std::optional<Protraction>(Protraction{row.hours, 2})
                                         : std::nullopt),
            pointFromDistribution(0, row.cells));
        ASSERT_TRUE(core.has_value()) << core.error();
        EXPECT_EQ(h["fraction_of_cells"].get<double>(), core->fractionOfCells);
        EXPECT_EQ(optionalsOf(h["yield"][0]), optionalsOf(core->yield1));
        EXPECT_EQ(optionalsOf(h["yield"][1]), optionalsOf(core->yield2));
        EXPECT_EQ(optionalsOf(h["dose"][0]), optionalsOf(core->dose1));
        EXPECT_EQ(optionalsOf(h["dose"][1]), optionalsOf(core->dose2));
        EXPECT_EQ(optionalsOf(h["fraction_irradiated"]), optionalsOf(core->fractionIrradiated));
    }
}

// Where the fit does not exist the section is null and the notes say why; in
// CSV both components' rows are there, empty, with those notes.
TEST_F(Mixed, HeterogeneousWithoutAFitIsNullWithTheReason) {
    write("cases.csv", "ID,C0,C1,C2,C3,C4,C5\n"
                       "example 1,302,28,22,8,1,0\n"
                       "second,275,66,42,15,0,1\n"
                       "even,700,250,45,5,0,0\n");
    const char *reasons[] = {
        "the maximum is at l2 = 0 (C1 = 28 <= 31.1 expected by Dolphin's fit)",
        "the maximum is at l2 = 0 (C1 = 66 <= ", "the cells are not over-dispersed"};
    const Outcome r = run({"estimate", "--curve", "gamma.kvcurve", "--heterogeneous", "cases.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto cases = nlohmann::json::parse(r.out)["cases"];
    ASSERT_EQ(cases.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(cases[i].contains("heterogeneous")) << i;
        EXPECT_TRUE(cases[i]["heterogeneous"].is_null()) << cases[i];
        const std::string notes = cases[i]["notes"].dump();
        EXPECT_NE(notes.find("the mixed Poisson estimate is not defined: "), std::string::npos)
            << notes;
        EXPECT_NE(notes.find(reasons[i]), std::string::npos) << notes;
    }

    const Outcome csv = run({"estimate", "--curve", "gamma.kvcurve", "--heterogeneous", "--format",
                             "csv", "cases.csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    // Each row of the first case from its method on: the six fields before
    // it hold no comma.
    std::istringstream lines(csv.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("example 1,", 0) != 0)
            continue;
        std::size_t at = 0;
        for (int i = 0; i < 6; ++i)
            at = line.find(',', at) + 1;
        rows.push_back(line.substr(at));
    }
    ASSERT_EQ(rows.size(), 3u) << csv.out;
    EXPECT_EQ(rows[0].rfind("merkle-83,", 0), 0u) << rows[0];
    // The values and the four fraction columns empty, then the notes.
    EXPECT_EQ(rows[1].rfind("mixed-poisson-1" + std::string(11, ',') + "\"", 0), 0u) << rows[1];
    EXPECT_EQ(rows[2].rfind("mixed-poisson-2" + std::string(11, ',') + "\"", 0), 0u) << rows[2];
    EXPECT_NE(rows[2].find(reasons[0]), std::string::npos) << rows[2];
}

// Painted counts: the mixture is fitted to them as scored, and the yields and
// their limits are made genome-equivalent (1/fg = 2, no background) while w
// stays; --d0 serves the irradiated fraction.
TEST_F(Mixed, HeterogeneousTranslocationsAreFittedToThePaintedCounts) {
    const std::vector<std::int64_t> cells = {160, 55, 19, 17, 9, 4};
    write("cases.csv", casesOf(cells));
    auto painted = firstCase({"--heterogeneous", "--assay", "translocation", "--fg", "0.5", "--d0",
                              "3.5"})["heterogeneous"];
    auto dicentric = firstCase({"--heterogeneous"})["heterogeneous"];
    ASSERT_TRUE(painted.is_object() && dicentric.is_object());
    const auto core = estimateMixedPoisson(storedExposure(), pointFromDistribution(0, cells),
                                           GenomeScale{2, 0}, 3.5);
    ASSERT_TRUE(core.has_value()) << core.error();
    EXPECT_EQ(painted["fraction_of_cells"].get<double>(), core->fractionOfCells);
    EXPECT_EQ(painted["fraction_of_cells"], dicentric["fraction_of_cells"]);
    EXPECT_EQ(optionalsOf(painted["yield"][0]), optionalsOf(core->yield1));
    EXPECT_EQ(optionalsOf(painted["yield"][1]), optionalsOf(core->yield2));
    EXPECT_EQ(optionalsOf(painted["dose"][0]), optionalsOf(core->dose1));
    EXPECT_EQ(optionalsOf(painted["dose"][1]), optionalsOf(core->dose2));
    EXPECT_EQ(optionalsOf(painted["fraction_irradiated"]), optionalsOf(core->fractionIrradiated));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(painted["yield"][j][i].get<double>(),
                        2 * dicentric["yield"][j][i].get<double>(),
                        1e-12 * painted["yield"][j][i].get<double>())
                << j << ", " << i;
}

// The CSV of a heterogeneous case: its two components' rows after the
// whole-body ones, the fraction columns w and F1 for the first and their
// complements for the second, each number the JSON's.
TEST_F(Mixed, HeterogeneousCsvRowsHoldTheJsonNumbers) {
    write("cases.csv", casesOf({160, 55, 19, 17, 9, 4}));
    auto h = firstCase({"--heterogeneous"})["heterogeneous"];
    ASSERT_TRUE(h.is_object());
    const Outcome r = run({"estimate", "--curve", "gamma.kvcurve", "--heterogeneous", "--format",
                           "csv", "cases.csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream split(line.substr(0, line.find(",\"")));
        for (std::string field; std::getline(split, field, ',');)
            fields.push_back(field);
        rows.push_back(fields);
    }
    ASSERT_EQ(rows.size(), 4u) << r.out;
    EXPECT_EQ(rows[0], (std::vector<std::string>{
                           "id", "cells", "aberrations", "case_yield", "dispersion_index", "u",
                           "method", "yield_lower", "yield", "yield_upper", "dose_lower", "dose",
                           "dose_upper", "fraction_of_cells", "fraction_irradiated_lower",
                           "fraction_irradiated", "fraction_irradiated_upper", "notes"}));
    EXPECT_EQ(rows[1][6], "merkle-83");
    const auto numbers = [](const std::vector<std::string> &row) {
        std::vector<double> out;
        for (std::size_t i = 7; i < row.size(); ++i)
            out.push_back(std::stod(row[i]));
        return out;
    };
    const double w = h["fraction_of_cells"].get<double>();
    const auto f = numbersOf(h["fraction_irradiated"]);
    for (int component = 0; component < 2; ++component) {
        const auto &row = rows[2 + component];
        ASSERT_EQ(row.size(), 17u) << r.out;
        EXPECT_EQ(row[6], "mixed-poisson-" + std::to_string(component + 1));
        std::vector<double> expected = numbersOf(h["yield"][component]);
        for (double d : numbersOf(h["dose"][component]))
            expected.push_back(d);
        if (component == 0) {
            expected.push_back(w);
            expected.insert(expected.end(), f.begin(), f.end());
        } else {
            for (double v : {1 - w, 1 - f[2], 1 - f[1], 1 - f[0]})
                expected.push_back(v);
        }
        EXPECT_EQ(numbers(row), expected) << component;
    }
}

// The criticality accident's table, R = 1.78 with a pure beam or 10% photons:
// the published digits and the core's own doubles, the totals-only case with
// the Poisson sd of its yield, and a case below the background with no upper
// limits and the note.
TEST_F(Mixed, MixedFieldReproducesTheReferenceTable) {
    using Triple = std::array<const char *, 3>;
    const struct Row {
        std::string cases;
        const char *photons;
        Triple gamma, neutron, total;
        DosePoint counts;
    } rows[] = {
        {casesOf({9, 24, 8, 15, 6}),
         "0",
         {"2.2500", "2.7868", "3.3235"},
         {"1.2641", "1.5656", "1.8671"},
         {"3.5141", "4.3524", "5.1906"},
         pointFromDistribution(0, {9, 24, 8, 15, 6})},
        {casesOf({1, 11, 11, 7, 6, 3, 2}),
         "0",
         {"3.0453", "3.7155", "4.3856"},
         {"1.7109", "2.0873", "2.4638"},
         {"4.7562", "5.8028", "6.8495"},
         pointFromDistribution(0, {1, 11, 11, 7, 6, 3, 2})},
        {casesOf({9, 24, 8, 15, 6}),
         "0.1",
         {"2.1027", "2.6318", "3.1610"},
         {"1.1813", "1.4786", "1.7758"},
         {"3.2839", "4.1104", "4.9369"},
         pointFromDistribution(0, {9, 24, 8, 15, 6})},
        {casesOf({20, 15, 10, 8, 5, 2}),
         "0",
         {"1.8567", "2.4363", "3.0159"},
         {"1.0431", "1.3687", "1.6943"},
         {"2.8997", "3.8050", "4.7103"},
         pointFromDistribution(0, {20, 15, 10, 8, 5, 2})},
        {"N,X\n60,89\n",
         "0",
         {nullptr, "2.4363", nullptr},
         {nullptr, "1.3687", nullptr},
         {"2.9996", "3.8050", "4.6104"},
         pointFromTotals(0, 60, 89)},
        {"N,X\n2000,1\n",
         "0",
         {"0", "0", "null"},
         {"0", "0", "null"},
         {"0", "0", "null"},
         pointFromTotals(0, 2000, 1)},
    };
    const ExposureCurve neutron = *exposureCurve(referenceNeutronCurve(), std::nullopt);
    for (const Row &row : rows) {
        const std::string what = std::to_string(row.counts.cells) + " cells, P " + row.photons;
        SCOPED_TRACE(what);
        write("cases.csv", row.cases);
        auto c = firstCase({"--neutron-curve", "neutron.kvcurve", "--gamma-neutron-ratio", "1.78",
                            "--neutron-photon-fraction", row.photons});
        auto &m = c["mixed_field"];
        ASSERT_TRUE(m.is_object()) << c;
        expectTriple(m["gamma_dose"], row.gamma, what + " gamma");
        expectTriple(m["neutron_dose"], row.neutron, what + " neutron");
        expectTriple(m["total_dose"], row.total, what + " total");

        const MixedFieldEstimate core = estimateMixedField(
            storedExposure(), neutron, {1.78, std::stod(row.photons)}, summarizeCase(row.counts));
        EXPECT_EQ(optionalsOf(m["gamma_dose"]), optionalsOf(core.gammaDose));
        EXPECT_EQ(optionalsOf(m["neutron_dose"]), optionalsOf(core.neutronDose));
        EXPECT_EQ(optionalsOf(m["total_dose"]), optionalsOf(core.totalDose));
        const bool below = row.counts.cells == 2000;
        const std::string notes = c["notes"].dump();
        EXPECT_EQ(notes.find(MixedFieldBackgroundNote) != std::string::npos, below) << notes;
    }
}

// A linear-quadratic neutron curve is read as the core reads it; one without
// a covariance gives the doses without limits, and says why. In CSV the
// field's three rows carry the case's yield with its limits.
TEST_F(Mixed, MixedFieldNeutronCurvesAndTheirCsvRows) {
    const DosePoint counts = pointFromDistribution(0, {9, 24, 8, 15, 6});
    write("cases.csv", casesOf(counts.distribution));
    CalibrationCurve quadratic;
    quadratic.coefficients = {1.6659305e-3, 0.6, 0.05};
    quadratic.covariance =
        Covariance{{{1e-6, -2e-6, 1e-6}, {-2e-6, 4e-3, -1e-4}, {1e-6, -1e-4, 1e-3}}};
    write("quadratic.kvcurve", writeCurveJson(quadratic));
    write("bare.kvcurve", writeCurveJson(referenceNeutronCurve(false)));
    const MixedField field{1.78, 0.2};

    auto lq = firstCase({"--neutron-curve", "quadratic.kvcurve", "--gamma-neutron-ratio", "1.78",
                         "--neutron-photon-fraction", "0.2"})["mixed_field"];
    const MixedFieldEstimate core = estimateMixedField(
        storedExposure(), *exposureCurve(quadratic, std::nullopt), field, summarizeCase(counts));
    EXPECT_FALSE(core.note) << *core.note;
    EXPECT_EQ(optionalsOf(lq["gamma_dose"]), optionalsOf(core.gammaDose));
    EXPECT_EQ(optionalsOf(lq["total_dose"]), optionalsOf(core.totalDose));

    auto bare = firstCase({"--neutron-curve", "bare.kvcurve", "--gamma-neutron-ratio", "1.78"});
    auto &m = bare["mixed_field"];
    ASSERT_TRUE(m.is_object()) << bare;
    for (const char *dose : {"gamma_dose", "neutron_dose", "total_dose"}) {
        EXPECT_TRUE(m[dose][0].is_null() && m[dose][2].is_null()) << dose << ": " << m[dose];
        EXPECT_TRUE(m[dose][1].is_number()) << dose;
    }
    EXPECT_TRUE(agreesToDigitsShown(m["gamma_dose"][1].get<double>(), "2.7868"));
    EXPECT_EQ(bare["notes"].back(), std::string(MixedFieldNeutronCovarianceNote));

    const Outcome csv =
        run({"estimate", "--curve", "gamma.kvcurve", "--neutron-curve", "neutron.kvcurve",
             "--gamma-neutron-ratio", "1.78", "--format", "csv", "cases.csv"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    auto json = firstCase(
        {"--neutron-curve", "neutron.kvcurve", "--gamma-neutron-ratio", "1.78"})["mixed_field"];
    const MixedFieldEstimate reference =
        estimateMixedField(storedExposure(), *exposureCurve(referenceNeutronCurve(), std::nullopt),
                           {1.78, 0}, summarizeCase(counts));
    std::istringstream lines(csv.out);
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    ASSERT_EQ(rows.size(), 5u) << csv.out;
    EXPECT_EQ(rows[0].find("fraction_of_cells"), std::string::npos);
    const std::pair<const char *, const char *> names[] = {{"mixed-field-gamma", "gamma_dose"},
                                                           {"mixed-field-neutron", "neutron_dose"},
                                                           {"mixed-field-total", "total_dose"}};
    for (std::size_t i = 0; i < 3; ++i) {
        std::istringstream split(rows[2 + i]);
        std::vector<std::string> fields;
        for (std::string field; std::getline(split, field, ',') && fields.size() < 13;)
            fields.push_back(field);
        ASSERT_EQ(fields.size(), 13u) << rows[2 + i];
        EXPECT_EQ(fields[6], names[i].first);
        EXPECT_EQ(
            (std::vector<double>{std::stod(fields[7]), std::stod(fields[8]), std::stod(fields[9])}),
            numbersOf(reference.yield));
        EXPECT_EQ((std::vector<double>{std::stod(fields[10]), std::stod(fields[11]),
                                       std::stod(fields[12])}),
                  numbersOf(json[names[i].second]));
    }
}

// limits --count: the exact conditional binomial test against a control and
// the exact Poisson test against a known rate, two-sided by minimum
// likelihood, as published; the core's very p-value.
TEST_F(Mixed, LimitsCountTestsAgainstTheBackground) {
    const struct Row {
        const char *option;
        const char *background;
        const char *cells;
        const char *count;
        const char *p;
        bool exposed;
    } rows[] = {
        {"--control", "1/1000", "1000", "13", "0.0018310546875", true},
        {"--control", "4/1000", "200", "4", "0.030656", true},
        {"--control", "4/1000", "50", "2", "0.029920", true},
        // Fewer than the control has: p is small, and that is no exposure.
        {"--control", "20/1000", "1000", "2", "0.000121", false},
        {"--background-rate", "0.001", "1000", "3", "0.080301", false},
        {"--background-rate", "0.001", "1000", "5", "0.0036598", true},
        {"--background-rate", "0.001", "1000", "8", "1.0249e-5", true},
    };
    for (const Row &row : rows) {
        const std::string what = std::string(row.count) + " in " + row.cells + " against " +
                                 row.option + " " + row.background;
        const Outcome r = run({"limits", "--curve", "gamma.kvcurve", "--cells", row.cells,
                               row.option, row.background, "--count", row.count});
        ASSERT_EQ(r.status, 0) << what << ": " << r.err;
        const auto json = nlohmann::ordered_json::parse(r.out);
        ASSERT_TRUE(json.contains("test")) << r.out;
        const auto &test = json["test"];
        EXPECT_EQ(test.dump().substr(0, 10), "{\"count\":" + std::string(1, row.count[0])) << test;
        EXPECT_EQ(test["count"], std::stoll(row.count)) << what;
        EXPECT_TRUE(agreesToDigitsShown(test["p_value"].get<double>(), row.p)) << what;
        EXPECT_EQ(test["exposed"], row.exposed) << what;
        const std::string background = row.background;
        const std::size_t slash = background.find('/');
        const auto core =
            slash == std::string::npos
                ? compareWithBackground(std::stoll(row.count), std::stoll(row.cells),
                                        std::stod(background))
                : compareWithBackground(std::stoll(row.count), std::stoll(row.cells),
                                        ControlSample{std::stoll(background.substr(0, slash)),
                                                      std::stoll(background.substr(slash + 1))});
        ASSERT_TRUE(core.has_value());
        EXPECT_EQ(test["p_value"].get<double>(), core->pValue) << what;
    }
    // Without --count there is no test.
    const Outcome plain =
        run({"limits", "--curve", "gamma.kvcurve", "--cells", "1000", "--control", "1/1000"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_FALSE(nlohmann::json::parse(plain.out).contains("test"));
}

// The decision threshold is the largest count the test does not call an
// exposure: 1, 1, 2, 3, 7, 12 against 4 in 1000 control cells, and so for a
// known rate and for painted translocations against their background count.
TEST_F(Mixed, DecisionThresholdIsTheLargestCountTheTestLetsPass) {
    const struct Row {
        std::vector<std::string> background;
        const char *cells;
        int threshold;
    } rows[] = {
        {{"--control", "4/1000"}, "20", 1},
        {{"--control", "4/1000"}, "50", 1},
        {{"--control", "4/1000"}, "100", 2},
        {{"--control", "4/1000"}, "200", 3},
        {{"--control", "4/1000"}, "500", 7},
        {{"--control", "4/1000"}, "1000", 12},
        {{"--background-rate", "0.001"}, "1000", 3},
        {{"--assay", "translocation", "--fg", "0.5", "--background-count", "4"}, "1000", 8},
        {{"--assay", "translocation", "--fg", "0.5", "--control", "4/1000"}, "1000", 12},
    };
    for (const Row &row : rows) {
        for (const int count : {row.threshold, row.threshold + 1}) {
            std::vector<std::string> arguments = {
                "limits",  "--curve", "gamma.kvcurve",      "--cells",
                row.cells, "--count", std::to_string(count)};
            arguments.insert(arguments.end(), row.background.begin(), row.background.end());
            const Outcome r = run(arguments);
            ASSERT_EQ(r.status, 0) << r.err;
            const auto json = nlohmann::json::parse(r.out);
            EXPECT_EQ(json["decision_threshold"], row.threshold) << row.cells << " " << r.out;
            EXPECT_EQ(json["test"]["exposed"], count > row.threshold) << row.cells << " " << r.out;
        }
    }
}

struct MixedErrorCase {
    const char *name;
    std::vector<std::string> arguments; // after estimate --curve gamma.kvcurve -o out.json
    int status;
    std::string message;
};

void PrintTo(const MixedErrorCase &c, std::ostream *os) {
    *os << c.name;
}

std::vector<MixedErrorCase> mixedErrorCases() {
    const std::string broken = "{\"format\": \"karvela-curve\",\n";
    const auto brokenError = readCurveJson(broken, "broken.kvcurve");
    const std::vector<std::string> field = {"--neutron-curve", "neutron.kvcurve"};
    const auto with = [&field](std::vector<std::string> more) {
        std::vector<std::string> all = field;
        all.insert(all.end(), more.begin(), more.end());
        all.push_back("c.csv");
        return all;
    };
    return {
        {"ratio_zero", with({"--gamma-neutron-ratio", "0"}), 2,
         "--gamma-neutron-ratio: \"0\" is not a ratio above 0 (the gamma dose over the neutron "
         "dose)"},
        {"ratio_negative", with({"--gamma-neutron-ratio", "-1.78"}), 2,
         "--gamma-neutron-ratio: \"-1.78\" is not a ratio above 0 (the gamma dose over the "
         "neutron dose)"},
        {"ratio_decimal_comma", with({"--gamma-neutron-ratio", "1,78"}), 2,
         "--gamma-neutron-ratio: \"1,78\" is not a number (write it with a decimal point, as "
         "0.0005)"},
        {"ratio_missing", with({}), 2,
         "--neutron-curve needs --gamma-neutron-ratio R, the gamma dose over the neutron dose"},
        {"ratio_without_neutron_curve",
         {"--gamma-neutron-ratio", "1.78", "c.csv"},
         2,
         "--gamma-neutron-ratio goes with --neutron-curve"},
        {"photon_fraction_without_neutron_curve",
         {"--neutron-photon-fraction", "0.1", "c.csv"},
         2,
         "--neutron-photon-fraction goes with --neutron-curve"},
        {"photon_fraction_one",
         with({"--gamma-neutron-ratio", "1.78", "--neutron-photon-fraction", "1"}), 2,
         "--neutron-photon-fraction: \"1\" is not a fraction from 0 up to, but not including, 1"},
        {"photon_fraction_negative",
         with({"--gamma-neutron-ratio", "1.78", "--neutron-photon-fraction", "-0.1"}), 2,
         "--neutron-photon-fraction: \"-0.1\" is not a fraction from 0 up to, but not including, "
         "1"},
        {"translocations",
         with({"--gamma-neutron-ratio", "1.78", "--assay", "translocation", "--fg", "0.5"}), 2,
         "--neutron-curve: " + std::string(MixedFieldTranslocationNote)},
        {"protracted", with({"--gamma-neutron-ratio", "1.78", "--time", "6"}), 2,
         "--neutron-curve: " + std::string(MixedFieldProtractionNote)},
        {"d0_alone", {"--d0", "3", "c.csv"}, 2, "--d0 goes with --partial or --heterogeneous"},
        {"neutron_curve_is_the_output",
         {"--neutron-curve", "out.json", "--gamma-neutron-ratio", "1.78", "c.csv"},
         2,
         "-o: \"out.json\" is the neutron curve file out.json; it would replace its own input"},
        {"totals_only_heterogeneous",
         {"--heterogeneous", "totals.csv"},
         1,
         "totals.csv: --heterogeneous needs the cells' distribution, the columns C0, C1, ... Ck; "
         "this file gives only the totals N and X"},
        {"neutron_curve_missing",
         {"--neutron-curve", "none.kvcurve", "--gamma-neutron-ratio", "1.78", "c.csv"},
         1,
         "none.kvcurve: cannot read: No such file or directory"},
        {"neutron_curve_broken",
         {"--neutron-curve", "broken.kvcurve", "--gamma-neutron-ratio", "1.78", "c.csv"},
         1,
         brokenError ? std::string("broken.kvcurve reads") : brokenError.error().text()},
        {"neutron_curve_flat",
         {"--neutron-curve", "flat.kvcurve", "--gamma-neutron-ratio", "1.78", "c.csv"},
         1,
         "flat.kvcurve: the curve's alpha and beta are both 0: it does not rise with the dose, so "
         "no dose can be read off it"},
    };
}

class MixedErrors : public Mixed, public ::testing::WithParamInterface<MixedErrorCase> {};

// Every mistake of the new options: its status, its one line (with the
// usage for a mistake on the command line), and the output file as it was.
TEST_P(MixedErrors, ExitWithTheMessageAndWriteNothing) {
    const MixedErrorCase &c = GetParam();
    write("c.csv", "C0,C1,C2\n90,8,2\n");
    write("totals.csv", "N,X\n100,12\n");
    write("broken.kvcurve", "{\"format\": \"karvela-curve\",\n");
    write("flat.kvcurve", "{\"format\": \"karvela-curve\", \"version\": 1, \"coefficients\": "
                          "{\"C\": 0.001, \"alpha\": 0, \"beta\": 0}}\n");
    write("out.json", "old\n");
    std::vector<std::string> arguments = {"estimate", "--curve", "gamma.kvcurve", "-o", "out.json"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Outcome r = run(arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.status == 2 ? "karvela-cli: " + c.message + "\n" + EstimateUsage
                                   : c.message + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contentOf(path("out.json")), "old\n");
    EXPECT_EQ(filesBut({"c.csv", "totals.csv", "broken.kvcurve", "flat.kvcurve", "out.json",
                        "gamma.kvcurve", "neutron.kvcurve"}),
              std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, MixedErrors, ::testing::ValuesIn(mixedErrorCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Mixed, LimitsCountUsageErrors) {
    for (const char *count : {"x", "-1", "2.5"}) {
        const Outcome r = run({"limits", "--curve", "gamma.kvcurve", "--cells", "1000", "--control",
                               "1/1000", "--count", count});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "karvela-cli: --count: \"" + std::string(count) +
                             "\" is not a whole number from 0 to 9007199254740992\n" + LimitsUsage);
        EXPECT_EQ(r.out, "");
    }
}

// ---- negative-binomial fits and the micronucleus assay -------------------------------------

bool withinRelative(double value, double expected, double tolerance) {
    return std::fabs(value - expected) <= tolerance * std::fabs(expected);
}

// The counts file of the Barquinero table at the doses below 1 Gy.
std::string barquineroBelowOneGray() {
    std::istringstream lines(contentOf(Barquinero));
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        if (line[0] == 'D' || std::stod(line.substr(0, line.find(','))) < 1)
            text += line + "\n";
    }
    return text;
}

TEST_F(CommandLine, NegativeBinomialFitsReachTheReferenceMaxima) {
    write("below1.csv", barquineroBelowOneGray());
    const struct {
        const char *name;
        std::vector<std::string> arguments;
        double c, alpha, beta, theta;
        double thetaSe, thetaSeTolerance, logLikelihood;
    } rows[] = {
        {"lq",
         {"fit", "--family", "negative-binomial", "-o", "nb.kvcurve", Barquinero.string()},
         0.0012804173982937556779,
         0.021030639427760476074,
         0.06304625138569573851,
         45.918157616177961461,
         155.755,
         0.0005,
         -2234.838144},
        {"linear below 1 Gy",
         {"fit", "--family", "negative-binomial", "--model", "linear", "-o", "nb.kvcurve",
          "below1.csv"},
         0.0010281197715487335571,
         0.053998208644499710524,
         0,
         2.0893709651085945913,
         2.94920,
         0.000005,
         -935.332581},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = run(row.arguments);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("family negative-binomial"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("  theta = "), std::string::npos) << r.out;
        const auto curve = readCurveJson(contentOf(path("nb.kvcurve")), "nb.kvcurve");
        ASSERT_TRUE(curve) << curve.error().text();
        EXPECT_EQ(curve->family, Family::NegativeBinomial);
        // The exact maxima of negative_binomial_maxima.py (40-digit
        // Newton), which the published ten-digit values round.
        EXPECT_TRUE(withinRelative(curve->coefficients[CoefficientC], row.c, 1e-10));
        EXPECT_TRUE(withinRelative(curve->coefficients[CoefficientAlpha], row.alpha, 1e-10));
        EXPECT_EQ(curve->coefficients[CoefficientBeta] == 0, row.beta == 0);
        if (row.beta != 0) {
            EXPECT_TRUE(withinRelative(curve->coefficients[CoefficientBeta], row.beta, 1e-10));
        }
        ASSERT_TRUE(curve->theta && curve->thetaStandardError && curve->logLikelihood);
        EXPECT_TRUE(withinRelative(*curve->theta, row.theta, 1e-10));
        EXPECT_NEAR(*curve->thetaStandardError, row.thetaSe, row.thetaSeTolerance);
        EXPECT_NEAR(*curve->logLikelihood, row.logLikelihood, 0.5e-6);
        EXPECT_FALSE(curve->deviance);
        EXPECT_FALSE(curve->bic);
    }
    FitOptions options;
    options.family = FamilyChoice::NegativeBinomial;
    const Outcome out = run({"fit", "--family", "negative-binomial", Barquinero.string()});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(out.out, expectedCurve(options));
}

TEST_F(CommandLine, NegativeBinomialRefusalsWriteNothing) {
    // Cells with one aberration at most, on the Poisson line through them:
    // S0 = -1.4.
    write("flat.csv", "D,C0,C1\n0,990,10\n1,980,20\n2,970,30\n");
    const Outcome flat = run({"fit", "--family", "negative-binomial", "--model", "linear", "-o",
                              "c.kvcurve", "flat.csv"});
    EXPECT_EQ(flat.status, 1);
    EXPECT_EQ(flat.out, "");
    EXPECT_EQ(flat.err.substr(0, 10), "flat.csv: ");
    EXPECT_NE(flat.err.find("not over-dispersed"), std::string::npos) << flat.err;
    EXPECT_NE(flat.err.find("use --family poisson\n"), std::string::npos) << flat.err;

    write("totals.csv", "D,N,X\n0,5000,8\n1,1168,109\n2,333,103\n3,193,113\n");
    const Outcome totals =
        run({"fit", "--family", "negative-binomial", "-o", "c.kvcurve", "totals.csv"});
    EXPECT_EQ(totals.status, 1);
    EXPECT_EQ(totals.err, "totals.csv: the negative-binomial fit needs the cells' counts C0, C1, "
                          "... Ck at every dose, and these counts are the dose totals N and X "
                          "only\n");
    EXPECT_EQ(filesBut({"flat.csv", "totals.csv"}), std::vector<std::string>{});
}

TEST_F(CommandLine, MicronucleusCurvesAreDicentricCurvesByAnotherName) {
    ASSERT_EQ(run({"fit", "-o", "dic.kvcurve", Barquinero.string()}).status, 0);
    const Outcome fit =
        run({"fit", "--assay", "micronucleus", "-o", "mn.kvcurve", Barquinero.string()});
    ASSERT_EQ(fit.status, 0) << fit.err;
    const auto dicentric = readCurveJson(contentOf(path("dic.kvcurve")), "dic.kvcurve");
    const auto micronucleus = readCurveJson(contentOf(path("mn.kvcurve")), "mn.kvcurve");
    ASSERT_TRUE(dicentric && micronucleus);
    EXPECT_EQ(micronucleus->assay, Assay::Micronucleus);
    // The exact maximum of the Poisson likelihood (40-digit Newton).
    EXPECT_TRUE(
        withinRelative(micronucleus->coefficients[CoefficientC], 1.2803277178046044e-3, 1e-10));
    EXPECT_TRUE(
        withinRelative(micronucleus->coefficients[CoefficientAlpha], 2.1038669241476611e-2, 1e-10));
    EXPECT_TRUE(
        withinRelative(micronucleus->coefficients[CoefficientBeta], 6.303255779692283e-2, 1e-10));
    CalibrationCurve relabelled = *micronucleus;
    relabelled.assay = Assay::Dicentric;
    EXPECT_EQ(relabelled, *dicentric);

    write("cases.csv", "ID,C0,C1,C2,C3,C4,C5\nexample 1,302,28,22,8,1,0\n");
    const std::vector<std::string> methods{"--method", "merkle-83,delta", "--partial"};
    const auto estimate = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "estimate");
        arguments.insert(arguments.end(), methods.begin(), methods.end());
        arguments.push_back("cases.csv");
        const Outcome r = run(arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out)["cases"][0];
    };
    const auto mn = estimate({"--curve", "mn.kvcurve", "--assay", "micronucleus"});
    const auto dic = estimate({"--curve", "dic.kvcurve"});
    // The same doses by the same methods, DI and u against 1, and no note of
    // another assay's curve.
    EXPECT_EQ(mn["estimates"], dic["estimates"]);
    EXPECT_EQ(mn["partial_body"], dic["partial_body"]);
    EXPECT_EQ(mn["u"], dic["u"]);
    EXPECT_EQ(mn["notes"], dic["notes"]);
    const auto delta = numbersOf(mn["estimates"][1]["dose"]);
    EXPECT_NEAR(delta[0], 1.6480, 5e-5);
    EXPECT_NEAR(delta[1], 1.9313, 5e-5);
    EXPECT_NEAR(delta[2], 2.2145, 5e-5);
    const auto dolphin = numbersOf(mn["partial_body"]["dose"]);
    EXPECT_NEAR(dolphin[0], 3.4932, 5e-5);
    EXPECT_NEAR(dolphin[1], 4.1379, 5e-5);
    EXPECT_NEAR(dolphin[2], 4.7827, 5e-5);
    EXPECT_NEAR(mn["partial_body"]["fraction_of_cells"].get<double>(), 0.2372, 5e-5);

    const auto crossed = estimate({"--curve", "mn.kvcurve"});
    ASSERT_FALSE(crossed["notes"].empty());
    EXPECT_EQ(crossed["notes"][0], "a micronucleus curve is used for dicentric counts: the doses "
                                   "are read off another assay's curve");
}

// ---- the Bayesian dose --------------------------------------------------------------------

// A reference value as printed: to 1e-6 when it has six decimals or fewer, and
// to half its last digit when it is written with an exponent (8.7e-22).
void expectReference(double value, const std::string &reference, const std::string &what) {
    const std::size_t e = reference.find('e');
    double tolerance = 1e-6;
    if (e != std::string::npos) {
        const std::size_t point = reference.find('.');
        const int decimals =
            point == std::string::npos || point > e ? 0 : static_cast<int>(e - point - 1);
        tolerance = 0.5 * std::pow(10.0, std::stoi(reference.substr(e + 1)) - decimals);
    }
    EXPECT_NEAR(value, std::stod(reference), tolerance) << what << ": " << reference;
}

// Every row of the published reference table, through the command line:
// the stored curve as a file (its covariance with it, or typed without one),
// Example 3(a)'s curve typed with its covariance.
TEST_F(Mixed, BayesReproducesTheReferenceTable) {
    const std::vector<std::string> stored = {"--curve", "gamma.kvcurve"};
    const std::vector<std::string> storedTyped = {
        "--coefficients", "0.0012803190139270176,0.021038724328020023,0.063032534043601901"};
    const std::vector<std::string> example3a = {"--coefficients", "0,3.126e-3,2.537e-2",
                                                "--covariance",
                                                "0,0,0,7.205e-6,-3.438e-6,2.718e-6"};
    for (const testing::BayesReference &row : testing::BayesReferences) {
        SCOPED_TRACE(row.name);
        write("cases.csv", "ID,N,X\ncase," + std::to_string(row.cells) + "," +
                               std::to_string(row.aberrations) + "\n");
        const bool poisson = row.curve == testing::BayesReferenceCurve::StoredWithoutCovariance;
        std::vector<std::string> arguments = {"estimate"};
        const auto &curve = row.curve == testing::BayesReferenceCurve::Example3a ? example3a
                            : poisson                                            ? storedTyped
                                                                                 : stored;
        arguments.insert(arguments.end(), curve.begin(), curve.end());
        arguments.insert(arguments.end(), {"--method", "bayes"});
        // The defaults are left to the program.
        if (std::string(row.prior) != "uniform:0,10")
            arguments.insert(arguments.end(), {"--prior", row.prior});
        if (std::string(row.bands) != "1,2")
            arguments.insert(arguments.end(), {"--bands", row.bands});
        if (row.hours > 0)
            arguments.insert(arguments.end(), {"--time", std::to_string(row.hours)});
        arguments.push_back("cases.csv");
        const Outcome r = run(arguments);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto estimate = nlohmann::json::parse(r.out)["cases"][0]["estimates"][0];
        EXPECT_EQ(estimate["method"], "bayes");
        EXPECT_FALSE(estimate.contains("yield"));
        const std::array<double, 5> got = {
            estimate["dose"][0].get<double>(), estimate["dose"][1].get<double>(),
            estimate["dose"][2].get<double>(), estimate["mean"].get<double>(),
            estimate["sd"].get<double>()};
        const char *names[] = {"HPD lower", "mode", "HPD upper", "mean", "sd"};
        for (std::size_t i = 0; i < got.size(); ++i)
            expectReference(got[i], row.values[i], names[i]);
        const auto &bands = estimate["band_probabilities"];
        ASSERT_EQ(bands.size(), 3u);
        for (std::size_t i = 0; i < row.probabilities.size(); ++i)
            expectReference(bands[i].get<double>(), row.probabilities[i],
                            "band " + std::to_string(i));
        EXPECT_NEAR(bands[0].get<double>() + bands[1].get<double>() + bands[2].get<double>(), 1,
                    1e-9);
        // Poisson only without the covariance, and a note says so.
        EXPECT_EQ(estimate.contains("note") && estimate["note"].get<std::string>().find(
                                                   "plain Poisson") != std::string::npos,
                  poisson);
    }
}

// The CSV row of the posterior: its yield columns the case's yield alone, its
// dose columns the JSON's, and the mean, sd and bands in its note; the rows of
// the other methods keep their columns.
TEST_F(Mixed, BayesCsvRowHoldsTheJsonNumbers) {
    write("cases.csv", "ID,N,X\nexample1,361,100\n");
    const std::vector<std::string> common = {
        "estimate", "--curve", "gamma.kvcurve", "--method", "merkle-83,bayes", "--bands", "1,2,3"};
    auto arguments = common;
    arguments.push_back("cases.csv");
    const Outcome json = run(arguments);
    ASSERT_EQ(json.status, 0) << json.err;
    arguments.insert(arguments.end() - 1, {"--format", "csv"});
    const Outcome csv = run(arguments);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto c = nlohmann::json::parse(json.out)["cases"][0];
    const auto bayes = c["estimates"][1];
    ASSERT_EQ(bayes["band_probabilities"].size(), 4u);

    std::istringstream lines(csv.out);
    std::string header, merkle, row;
    std::getline(lines, header);
    std::getline(lines, merkle);
    std::getline(lines, row);
    EXPECT_EQ(header, "id,cells,aberrations,case_yield,dispersion_index,u,method,yield_lower,"
                      "yield,yield_upper,dose_lower,dose,dose_upper,notes");
    const auto number = [](const nlohmann::json &v) {
        return nlohmann::json(v.get<double>()).dump();
    };
    const std::string y = number(c["yield"]);
    const std::string lead = "example1,361,100," + y + ",,,bayes,," + y + ",," +
                             number(bayes["dose"][0]) + "," + number(bayes["dose"][1]) + "," +
                             number(bayes["dose"][2]) + ",\"";
    EXPECT_EQ(row.substr(0, lead.size()), lead);
    // The mean, sd and every band's probability, each with all its digits.
    const std::string note = row.substr(lead.size());
    EXPECT_NE(note.find("posterior mean " + number(bayes["mean"]) + " Gy, sd " +
                        number(bayes["sd"]) + " Gy"),
              std::string::npos)
        << note;
    EXPECT_NE(note.find("[0, 1) " + number(bayes["band_probabilities"][0]) + ", [1, 2) " +
                        number(bayes["band_probabilities"][1]) + ", [2, 3) " +
                        number(bayes["band_probabilities"][2]) + ", [3, inf) " +
                        number(bayes["band_probabilities"][3])),
              std::string::npos)
        << note;
    EXPECT_EQ(merkle.substr(0, merkle.find(",merkle-83,")), "example1,361,100," + y + ",,");
}

} // namespace
} // namespace karvela
