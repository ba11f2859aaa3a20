// kora as a Linux user meets it: help on every command, one wording of usage
// errors, option spellings, stdin and stdout, honest exit codes, --json.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "image/project_file.h"
#include "image/project_json.h"
#include "project_builder.h"
#include "run_program.h"

namespace kora {
namespace {

class KoraConventions : public ::testing::Test {
 protected:
  void SetUp() override {
    Project sample = test::ProjectBuilder()
                         .linkType(LinkType::Korax)
                         .group("G1")
                         .send("S1")
                         .constHex("0102")
                         .receive("R1")
                         .constAscii("OK")
                         .group("G2")
                         .build();
    RecordingPrompter prompter;
    const Block saved = ProjectFileBytes(sample, prompter).value();
    savedKor_.assign(saved.begin(), saved.end());
    Write("a.kor", savedKor_);
    Write("-", savedKor_);  // a file that is really named "-"
    Write("-a.kor", savedKor_);
    // This is the one change before the second save, so b.kor differs from a.kor in the name of
    // its first group. The diff tests rely on that.
    SetText(sample.groups[0].name, "G9");
    const Block other = ProjectFileBytes(sample, prompter).value();
    Write("b.kor", std::string(other.begin(), other.end()));
    Write("a.json", ProjectToJson(test::ProjectBuilder().group("G").build()).toStdString());
  }
  test::RunResult Kora(const std::vector<std::string>& arguments, const std::string& in = "") {
    test::RunOptions options;
    options.workingDir = dir_.path().toStdString();
    // The name is taken in the temporary folder, and its content becomes the standard input. An
    // empty name leaves the default of RunOptions.
    if (!in.empty()) options.inPath = Path(in);
    return test::RunKora(arguments, options);
  }
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  // Text that is not JSON gives an empty object, so the checks on its values fail instead of
  // crashing.
  static QJsonObject Json(const std::string& text) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
  }
  // The commands kora --help lists.
  std::vector<std::string> Commands() {
    // The list starts behind the heading, which is 10 characters long with its line break, and
    // ends at the first line that isn't indented. From a line such as "  diff A B" the word
    // between position 2 and the next blank is kept, here diff.
    const test::RunResult help = Kora({"--help"});
    std::vector<std::string> commands;
    std::istringstream lines(help.out.substr(help.out.find("Commands:\n") + 10));
    for (std::string line; std::getline(lines, line) && line.starts_with("  ");) {
      commands.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return commands;
  }

  QTemporaryDir dir_;
  std::string savedKor_;
};

TEST_F(KoraConventions, EveryCommandHasItsHelpAndOneWordingForAnUnknownOption) {
  const std::vector<std::string> commands = Commands();
  // An empty or cut list would let the loop below pass without checking much, so a minimum is
  // required first.
  ASSERT_GE(commands.size(), 11u);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const test::RunResult help = Kora({command, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    // The blank behind the command keeps a longer name with the same beginning from matching.
    EXPECT_NE(help.out.find("Usage: kora " + command + " "), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Exit status: "), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(Kora({command, "-h"}).out, help.out);
    EXPECT_EQ(Kora({"help", command}).out, help.out);

    // The option carries a value, but the message must name it without =1. Exit code 2 marks a
    // usage error, and the standard output has to stay empty so that a script reading it gets no
    // stray text.
    const test::RunResult unknown = Kora({command, "--bogus=1", "a.kor"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.err, "kora " + command + ": unknown option '--bogus'\n");
    EXPECT_EQ(unknown.out, "");
  }
  // The last entry is a call without any argument, which counts as a usage error as well.
  for (const std::vector<std::string>& unknown :
       {std::vector<std::string>{"nope"}, {"help", "nope"}, {}}) {
    EXPECT_EQ(Kora(unknown).exitCode, 2);
  }
  // help answers --help too, as every word the usage names does.
  const test::RunResult helpOfHelp = Kora({"help", "--help"});
  EXPECT_EQ(helpOfHelp.exitCode, 0);
  EXPECT_NE(helpOfHelp.out.find("Usage: kora help [COMMAND]"), std::string::npos);
}

TEST_F(KoraConventions, OptionSpellings) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    // The whole error text is compared. It names an option by its long spelling even when the
    // short one was typed: -o without a value is reported as --output.
    std::string err;
  };
  const Case cases[] = {
      {"EqualsValue", {"export", "--output=eq.json", "a.kor"}, 0, ""},
      {"GluedShort", {"export", "-oglued.json", "a.kor"}, 0, ""},
      {"ChoiceInAnyCase", {"export", "a.kor", "--link", "kOrAx", "-o", "case.json"}, 0, ""},
      {"DashDashEndsOptions", {"info", "--", "-a.kor"}, 0, ""},
      {"Repeated",
       {"export", "a.kor", "-o", "x.json", "--output", "y.json"},
       2,
       "kora export: --output: given more than once\n"},
      {"MissingValue", {"export", "a.kor", "-o"}, 2, "kora export: --output: needs a value\n"},
      {"BadChoice",
       {"image", "a.json", "--para", "p", "--frame", "f", "--area", "third"},
       2,
       "kora image: --area: must be primary|alternate, not 'third'\n"},
      {"FlagWithValue",
       {"diff", "--json=yes", "a.kor", "b.kor"},
       2,
       "kora diff: --json: takes no value\n"},
      {"Stray", {"info", "a.kor", "b.kor"}, 2, "kora info: unexpected argument 'b.kor'\n"},
      {"Missing", {"diff", "a.kor"}, 2, "kora diff: B is required\n"},
      {"RemoteWithoutAction", {"remote"}, 2, "kora remote: say read or write\n"},
      {"TwoResultsOnStdout",
       {"read", "--json", "-o", "-", "--port", "COM1", "--slot", "0", "--what", "all"},
       2,
       "kora read: --json and -o - would both write the standard output\n"},
      {"NoDashForEmpty",
       {"report", "a.kor", "-o", "-", "--bogus"},
       2,
       "kora report: unknown option '--bogus'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::RunResult run = Kora(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("eq.json"))));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Path("glued.json"))));
  // The call that gave the output twice, once as -o and once as --output, was refused, so it must
  // not have written its first file either.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("x.json"))));
}

TEST_F(KoraConventions, DashIsStdinAndStdoutAndDotSlashDashIsTheFile) {
  // Without -o the export goes to the standard output. Its text is used twice: as the expected
  // result of the export from stdin and, through in.json, as input for the import.
  const std::string json = Kora({"export", "a.kor"}).out;
  ASSERT_FALSE(json.empty());
  Write("in.json", json);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string in;   // the file on stdin
    std::string out;  // stdout, whole, or its start when prefix
    // Whole output is compared where it is known exactly. The info text and the PDF report are
    // checked by their start, since the rest is not the point here.
    bool prefix;
  };
  const Case cases[] = {
      {"InfoFromStdin", {"info", "-"}, "a.kor", "File: -\nLINK : KORAX\n", true},
      {"ExportToStdout", {"export", "-", "-o", "-"}, "a.kor", json, false},
      {"ImportJsonFromStdin", {"import", "-", "-o", "-"}, "in.json", savedKor_, false},
      {"DiffOneSide", {"diff", "a.kor", "-"}, "a.kor", "", false},
      {"TheFileNamedDash", {"info", "./-"}, "b.kor", "File: ./-\n", true},
      {"ReportToStdout", {"report", "a.kor", "-o", "-"}, "", "%PDF-", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::RunResult run = Kora(c.arguments, c.in);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    if (c.prefix) {
      EXPECT_TRUE(run.out.starts_with(c.out)) << run.out.substr(0, 80);
    } else {
      EXPECT_EQ(run.out, c.out);
    }
  }
  // Nothing was written under the name "-".
  QFile dash(QString::fromStdString(Path("-")));
  ASSERT_TRUE(dash.open(QIODevice::ReadOnly));
  // The folder has held a file named - since SetUp. An export or report that took -o - for a file
  // name would have replaced its bytes.
  EXPECT_EQ(dash.readAll().toStdString(), savedKor_);
  // The standard input can be read once, so it can't be both sides of a comparison.
  EXPECT_EQ(Kora({"diff", "-", "-"}, "a.kor").exitCode, 2);
}

TEST_F(KoraConventions, DiffExitsAsDiffDoesAndInfoAndDiffSpeakJson) {
  struct Case {
    const char* name;
    std::string b;
    // As with the diff tool, 0 means equal, 1 different and 2 trouble. With --json the codes stay
    // the same, so a script may rely on them in both forms.
    int exitCode;
    bool same;
  };
  const Case cases[] = {
      {"Same", "a.kor", 0, true},
      {"Different", "b.kor", 1, false},
      {"Unreadable", "missing.kor", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Kora({"diff", "a.kor", c.b}).exitCode, c.exitCode);
    const test::RunResult json = Kora({"diff", "--json", "a.kor", c.b});
    EXPECT_EQ(json.exitCode, c.exitCode);
    // An unreadable file gives no comparison, so there is no JSON result to check.
    if (c.exitCode == 2) continue;
    const QJsonObject object = Json(json.out);
    EXPECT_EQ(object["version"].toInt(), 1);
    EXPECT_EQ(object["same"].toBool(), c.same);
    const QJsonArray differences = object["differences"].toArray();
    EXPECT_EQ(differences.isEmpty(), c.same);
    if (!c.same) {
      const std::string text = Kora({"diff", "a.kor", c.b}).out;
      // The text form prints one difference per line. The first entry of the array must be the
      // same as the first line, so both forms describe a difference in the same words.
      EXPECT_EQ(differences[0].toString().toStdString() + "\n",
                text.substr(0, text.find('\n') + 1));
    }
  }

  const test::RunResult info = Kora({"info", "--json", "a.kor"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const QJsonObject object = Json(info.out);
  EXPECT_EQ(object["version"].toInt(), 1);
  EXPECT_EQ(object["linkType"].toString(), "KORAX");
  EXPECT_EQ(object["groups"].toInt(), 2);
  // The two frames are S1 and R1 in G1; G2 is empty and counts as a group alone.
  EXPECT_EQ(object["frames"].toInt(), 2);
  // Both sides are written again by Qt before the comparison, so indentation and spacing don't
  // matter, just the content.
  EXPECT_EQ(
      QJsonDocument(object["project"].toObject()).toJson(),
      QJsonDocument::fromJson(QByteArray::fromStdString(Kora({"export", "a.kor"}).out)).toJson());
}

// The other programs: the editor answers --help and --version without a
// display; the simulator refuses what it does not know with 2.
TEST_F(KoraConventions, TheOtherProgramsParseAsKoraDoes) {
  // The programs are started after this and inherit the environment, so the editor has to answer
  // before it tries to open a window. The variables stay unset for the rest of this test process.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) ::unsetenv(name);
  const std::string bin = test::BinDir() + "/";
  struct Case {
    const char* name;
    // The first word is the full path of the program, since these runs go through test::Run and
    // not through the kora helper of the fixture.
    std::vector<std::string> command;
    int exitCode;
    std::string out;  // its start
    std::string err;
  };
  const Case cases[] = {
      {"EditorVersion", {bin + "kora-editor", "--version"}, 0, "kora-editor ", ""},
      {"EditorHelp",
       {bin + "kora-editor", "--help"},
       0,
       "Usage: kora-editor [options] [FILE]\n",
       ""},
      {"KoraShortVersion", {bin + "kora", "-v"}, 0, "kora ", ""},
      {"SimHelp", {bin + "kora-sim", "--help"}, 0, "Usage: kora-sim [options]\n", ""},
      {"SimUnknown", {bin + "kora-sim", "--bogus"}, 2, "", "kora-sim: unknown option '--bogus'\n"},
      {"SimUnknownLetter", {bin + "kora-sim", "-z"}, 2, "", "kora-sim: unknown option '-z'\n"},
      {"SimStray", {bin + "kora-sim", "stray"}, 2, "", "kora-sim: unexpected argument 'stray'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::RunResult run = test::Run(c.command);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_TRUE(run.out.starts_with(c.out)) << run.out;
    EXPECT_EQ(run.err, c.err);
  }
}

// The options a help text lists: the words that start with a dash at the
// start of its option lines ("  -o,--output FILE", "  -h, --help").
std::vector<std::string> HelpOptions(const std::string& help) {
  std::vector<std::string> options;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("  -")) continue;
    // The option part ends at the first double blank behind the indent, where the description
    // begins. "  -o,--output FILE  text" is cut to "  -o,--output FILE", split at blanks and then
    // at commas, and gives -o and --output. FILE is dropped because it has no dash.
    std::istringstream words(line.substr(0, line.find("  ", 2)));
    for (std::string word; std::getline(words, word, ' ');) {
      std::istringstream names(word);
      for (std::string name; std::getline(names, name, ',');) {
        if (name.starts_with("-")) options.push_back(name);
      }
    }
  }
  return options;
}

// The page's source with troff's escaped dashes as plain ones.
std::string ManPage(const char* name) {
  // A page that can't be opened gives an empty string, which the callers check before they search
  // it.
  std::ifstream in(std::string(KORA_MAN_DIR) + "/" + name + ".1.in");
  std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Erasing one character removes the backslash and leaves the dash, and the search goes on from
  // there. The source \-\-json becomes --json, the spelling used in the help.
  for (size_t at = 0; (at = page.find("\\-", at)) != std::string::npos;) page.erase(at, 1);
  return page;
}

// The pages cannot drift from the parsers: every option a program's help
// lists is in its manual page.
TEST_F(KoraConventions, TheManualPagesNameEveryOption) {
  std::vector<std::vector<std::string>> helps;
  for (const std::string& command : Commands()) helps.push_back({command, "--help"});
  // The two actions of remote have a help of their own with their own options, and the command
  // list doesn't name them.
  helps.push_back({"remote", "read", "--help"});
  helps.push_back({"remote", "write", "--help"});
  const std::string kora = ManPage("kora");
  ASSERT_FALSE(kora.empty());
  size_t count = 0;
  for (const auto& help : helps) {
    for (const std::string& option : HelpOptions(Kora(help).out)) {
      ++count;
      EXPECT_NE(kora.find(option), std::string::npos) << option << " of kora " << help[0];
    }
  }
  // The loop also passes when no option is found at all, for instance after a change in the layout
  // of the help, so the number of checked options needs a lower limit.
  EXPECT_GT(count, 30u);
  for (const char* program : {"kora-sim", "kora-editor"}) {
    const std::string page = ManPage(program);
    ASSERT_FALSE(page.empty()) << program;
    const std::vector<std::string> options =
        HelpOptions(test::Run({test::BinDir() + "/" + program, "--help"}).out);
    // The same guard for the smaller programs: fewer than three options would mean that the help
    // was not read properly.
    EXPECT_GE(options.size(), 3u) << program;
    for (const std::string& option : options)
      EXPECT_NE(page.find(option), std::string::npos) << option << " of " << program;
  }
  // The environment and the port forms are there too.
  for (const char* text : {"KORA_TRACE", "rfc2217://", "tcp://", "COM1", "EXIT STATUS",
                           "DEPLOY PLANS", "JSON RESULTS"})
    EXPECT_NE(kora.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace kora
