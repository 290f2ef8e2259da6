/*
 * Declares the program's commands and options with CLI11, parses the arguments and hands the
 * filled options to one Run function. Each option is bound by reference to a field of a local
 * struct in RunCommandLine, so parsing writes straight into what the chosen command receives. The
 * small helpers wrap add_option with the shared rules on repeated, empty and integer values.
 * IsCommandLineCall decides beforehand, from the same word list, whether the arguments belong here
 * at all. A parse failure is reworded into one line on standard error, with the command found by
 * scanning the arguments again.
 */
#include "cli/command_line.h"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/command_support.h"
#include "cli/commands.h"
#include "cli/function_list.h"

#ifndef ZEPHON_VERSION
#define ZEPHON_VERSION "unknown"
#endif

namespace zephon {
namespace {

// Both spellings stand here because IsCommand compares whole words, case included. The list must
// agree with the subcommands and aliases registered in RunCommandLine: a registered command
// missing here would be called no command in the error messages, and a word listed but not
// registered would make get_subcommand throw inside the error handler.
constexpr std::string_view kCommands[] = {"check", "analyse",   "analyze", "optimise", "optimize",
                                          "plot",  "parts",     "tolerance", "score"};

// How the parser words an option given twice; the message says it plainly.
constexpr std::string_view kRepeated = "At Most 1 required but received";

bool IsCommand(std::string_view word) {
  for (std::string_view c : kCommands) {
    if (word == c) return true;
  }
  return false;
}

bool Exists(const char* path) {
  // stat succeeds for folders too, and any failure of it counts as absent.
  struct stat info {};
  return stat(path, &info) == 0;
}

// A value given as '' (an unset shell variable, most often) is a mistake,
// never a way to say "the default".
std::string RefuseEmpty(std::string& value) {
  // The returned text is the error CLI11 reports; an empty string lets the value pass, here and in
  // the validators below.
  return value.empty() ? "a value is needed, not ''" : "";
}

// Integers are decimal: the conversion underneath would take 0x10 as 16 and
// 010 as 8. Leading zeros are dropped so that 010 is ten; a word that is no
// number at all is left to the conversion's own message.
std::string DecimalInteger(std::string& value) {
  // digits is the index where the number starts: 1 after exactly one sign, else 0. For +-5 the
  // first other character is at 2, so digits stays 0, the sign fails the next test and the word
  // goes on unchanged.
  const size_t digits = value.find_first_not_of("+-") == 1 ? 1 : 0;
  if (value.size() <= digits || value[digits] < '0' || value[digits] > '9') return "";
  // From the first digit on only digits may follow, so 0x10, 1.5 and 1e3 are refused.
  if (value.find_first_not_of("0123456789", digits) != std::string::npos) {
    return "must be a decimal integer, not " + value;
  }
  // -010 has digits 1 and first 2, so one character goes and -10 remains. When all digits are
  // zero, first is npos and the erase stops before the last one: 000 becomes 0.
  const size_t first = value.find_first_not_of('0', digits);
  value.erase(digits, (first == std::string::npos ? value.size() - 1 : first) - digits);
  return "";
}

// An unsigned option would take -1 as its largest value.
std::string NotNegative(std::string& value) {
  return value.starts_with('-') ? "must be 0 or above, not " + value : "";
}

// Every option takes its value once: a second one would silently win.
CLI::Option* Once(CLI::Option* option) {
  // The Throw policy produces the text that kRepeated matches. check adds to the option's
  // validators, so those chained later, such as the positive distance, come on top of this one
  // rather than in its place.
  return option->multi_option_policy(CLI::MultiOptionPolicy::Throw)
      ->check(CLI::Validator(RefuseEmpty, "", "NOT EMPTY"));
}

CLI::Option* Integer(CLI::Option* option) {
  // transform, unlike check, hands the changed text back to the option, so the number reaches the
  // conversion without its leading zeros.
  return Once(option)->transform(CLI::Validator(DecimalInteger, "", "DECIMAL"));
}

// Limits and clashes between these options are left to CommandSettings. The optional fields stay
// unset when an option is absent, which is how CommandSettings tells a typed value from a saved
// one.
void AddGridOptions(CLI::App& command, GridOptions& grid) {
  constexpr const char* kGroup = "Grid (default: the saved settings)";
  Once(command.add_option("--fmin", grid.fMin, "Lowest analysis frequency, Hz"))
      ->group(kGroup);
  Once(command.add_option("--fmax", grid.fMax, "Highest analysis frequency, Hz"))
      ->group(kGroup);
  Integer(command.add_option(
              "--subintervals", grid.subintervals,
              "Steps between fmin and fmax, 0 to 2000 (0: the single frequency)"))
      ->group(kGroup);
  Integer(command.add_option("--points-per-octave", grid.pointsPerOctave,
                             "A log grid of N points an octave, 1 to 96 (in place of "
                             "--subintervals)"))
      ->group(kGroup);
  Once(command.add_option("--scale", grid.scale, "log or lin"))->group(kGroup);
  Once(command.add_option(
           "--settings", grid.settingsFile,
           "Settings file to use in place of the saved ZEPHON.CFG (never written)"))
      ->group(kGroup);
}

// The CTA-2034-A set's distance, over the data file's CTA line.
void AddDistance(CLI::App& command, std::optional<double>& distance) {
  Once(command.add_option("--distance", distance,
                          "Distance of the CTA-2034-A set in metres (default: the "
                          "TARGET CTA line, else 2)"))
      ->check(CLI::PositiveNumber);
}

CLI::Option* AddFile(CLI::App& command, std::string& file) {
  return Once(command.add_option(
                  "FILE", file,
                  "Data file (DEMO.DAT, when no such file exists: the built-in sample)"))
      ->required();
}

CLI::Option* AddFiles(CLI::App& command, std::vector<std::string>& files) {
  // The vector lets the positional take several words. It bypasses Once and repeats only the check
  // for empty text, which runs on each word, so one '' among several files is refused.
  return command
      .add_option("FILE", files,
                  "Data files, one or more (DEMO.DAT, when no such file exists: the "
                  "built-in sample)")
      ->check(CLI::Validator(RefuseEmpty, "", "NOT EMPTY"))
      ->required();
}

void AddRemoveDelay(CLI::App& command, std::string& removeDelay) {
  Once(command.add_option(
      "--remove-delay", removeDelay,
      "Take a delay out of the sound-pressure phases: MS milliseconds, or auto (the "
      "delay that flattens the total's phase over the upper half of the grid)"));
}

// The first argument that names a command, for the message of a usage error.
std::string CommandOf(int argc, const char* const* argv) {
  // Starts at 1 since argv[0] is the program. The scan passes over options before the command, so
  // --bad plot x.dat still gives plot, and it returns the spelling typed, analyze included.
  for (int i = 1; i < argc; ++i) {
    if (IsCommand(argv[i])) return argv[i];
  }
  return {};
}

// The options a command (or the program) accepts, for the message of an
// unknown one: "--functions, --format, -o, ...".
std::string AcceptedOptions(const CLI::App& command) {
  std::string names;
  for (const CLI::Option* option : command.get_options()) {
    for (const std::string& name : option->get_snames()) names += ", -" + name;
    for (const std::string& name : option->get_lnames()) names += ", --" + name;
  }
  // Each name went in with a leading comma and space; substr(2) drops the first pair and would
  // throw on an empty string. FILE is not listed, as a positional has neither short nor long
  // names.
  return names.empty() ? names : names.substr(2);
}

}  // namespace

bool IsCommandLineCall(int argc, const char* const* argv) {
  if (argc <= 1) return false;
  // The full-screen call takes a single FILE, so a second argument settles it. A command name wins
  // over a file of the same name: with a file called plot present, zephon plot still runs the
  // command.
  if (argc > 2 || IsCommand(argv[1]) || argv[1][0] == '-') return true;
  // A lone word that is no file and does not look like a path is a mistyped
  // command rather than a data file.
  const std::string_view word = argv[1];
  // zephon anlyse with no such file is true and ends in a usage error; zephon new.dat is false
  // because of its dot, even when the file is absent.
  return !Exists(argv[1]) && word.find_first_of("/.") == std::string_view::npos;
}

int RunCommandLine(int argc, const char* const* argv) {
  // A closed pipe is reported as a write error, not ended by a signal.
  std::signal(SIGPIPE, SIG_IGN);

  CLI::App app{
      "ZEPHON designs multi-way loudspeaker systems with passive crossovers.\n"
      "Without a command it runs full screen on FILE (or the built-in sample).",
      "zephon"};
  app.set_version_flag("--version", std::string("zephon ") + ZEPHON_VERSION,
                       "Print the version and exit");
  // Exactly one command has to be present; the dispatch at the end relies on it.
  app.require_subcommand(1, 1);
  app.footer(
      "Usage: zephon [FILE] runs the full-screen program; zephon COMMAND --help tells "
      "more.\nExit status: 0 success, 2 bad usage or data, 3 optimisation target not "
      "reached.");

  // From here on each command's struct is declared before the options that point into it, and it
  // must outlive app.parse; an inner scope would leave the bindings dangling.
  CheckOptions check;
  CLI::App* checkCommand = app.add_subcommand(
      "check", "Read each FILE and report every note, error and validity finding");
  AddFiles(*checkCommand, check.files);
  AddGridOptions(*checkCommand, check.grid);

  AnalyseOptions analyse;
  CLI::App* analyseCommand = app.add_subcommand(
      "analyse", "Compute the responses and write the chosen functions");
  analyseCommand->alias("analyze");
  AddFiles(*analyseCommand, analyse.files);
  Once(analyseCommand->add_option("--functions", analyse.functions, kFunctionNamesHelp));
  Once(analyseCommand->add_option("--format", analyse.format,
                                  "text (default), csv or json"));
  Once(analyseCommand->add_option("-o,--output", analyse.out,
                                  "Write to OUT instead of stdout; with several "
                                  "files, into the folder OUT"));
  AddDistance(*analyseCommand, analyse.distance);
  AddGridOptions(*analyseCommand, analyse.grid);
  AddRemoveDelay(*analyseCommand, analyse.removeDelay);

  OptimiseCliOptions optimise;
  CLI::App* optimiseCommand = app.add_subcommand(
      "optimise", "Optimise the VARIABLE components and write the data file again");
  optimiseCommand->alias("optimize");
  AddFile(*optimiseCommand, optimise.file);
  Once(optimiseCommand->add_option(
      "--objective", optimise.objective,
      "spl (the observation points), impedance, listening-window or predicted-in-room "
      "(default: the TARGET CTA line's curve, else spl when there is a TARGET)"));
  AddDistance(*optimiseCommand, optimise.distance);
  Integer(
      optimiseCommand->add_option("--max-iterations", optimise.maxIterations,
                                  "Iteration limit, 1 to 32767 (default: the settings)"));
  Once(optimiseCommand->add_option(
      "--error", optimise.error,
      "Allowable error: dB for spl, per cent for impedance (default: the settings)"));
  Once(optimiseCommand->add_option("-o,--output", optimise.out,
                                   "Write the optimised data file to OUT"));
  // A flag takes no value, so it skips Once and sets only the policy: --in-place given twice is an
  // error.
  optimiseCommand
      ->add_flag("--in-place", optimise.inPlace,
                 "Replace FILE, keeping the old one as FILE.bak")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  AddGridOptions(*optimiseCommand, optimise.grid);

  PlotOptions plot;
  CLI::App* plotCommand = app.add_subcommand(
      "plot", "Draw the chosen functions, magnitude above and phase below");
  AddFile(*plotCommand, plot.file);
  // The names as analyse lists them, with plot's own default.
  std::string plotFunctionsHelp = kFunctionNamesHelp;
  // Cuts the shared text at its last "Default:" so that plot's own default can be appended.
  // kFunctionNamesHelp has to contain that word, since rfind would otherwise give npos and resize
  // would throw.
  plotFunctionsHelp.resize(plotFunctionsHelp.rfind("Default:"));
  Once(plotCommand->add_option("--functions", plot.functions,
                               plotFunctionsHelp + kPlotDefaultFunctionsHelp));
  Once(plotCommand->add_option("-o,--output", plot.out, "OUT.png, OUT.svg or OUT.pdf"))
      ->required();
  Once(plotCommand->add_option("--size", plot.size,
                               "Picture size WxH in pixels (default 960x720)"));
  Once(plotCommand->add_option(
           "--range", plot.range,
           "Magnitude axis LO HI (dB, or ohms when only impedances are drawn), or "
           "'settings' for the saved one (default: the top of the curves rounded up to "
           "5 dB with 50 dB below it; 0 to the largest impedance rounded up to 5 ohms)"))
      ->expected(1, 2)
      ->allow_extra_args(false);
  Once(plotCommand->add_option("--phase-range", plot.phaseRange,
                               "Phase axis LO HI in degrees (default: the saved one)"))
      ->expected(2);
  plotCommand
      ->add_flag("--dark", plot.dark,
                 "The screen's look, light lines on black (default: dark on white)")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  Once(plotCommand->add_option(
      "--tolerance", plot.tolerance,
      "Shade the 5 to 95 % band of total-spl over 1000 draws of the parts within "
      "CAP=5,IND=3,RES=1 (per cent; any of the three)"));
  plotCommand
      ->add_flag("--spin", plot.spin,
                 "The CTA-2034-A layout: on-axis, listening window, early reflections "
                 "and sound power, with their two DIs on a right-hand axis")
      ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
  AddDistance(*plotCommand, plot.distance);
  AddGridOptions(*plotCommand, plot.grid);
  AddRemoveDelay(*plotCommand, plot.removeDelay);

  PartsOptions parts;
  CLI::App* partsCommand = app.add_subcommand(
      "parts", "List the parts with their values and the loads they must stand");
  AddFile(*partsCommand, parts.file);
  Once(partsCommand->add_option(
      "--drive", parts.drive,
      "Drive level, volts rms of a sine at every frequency (default: the file's VIN)"));
  Once(partsCommand->add_option("--format", parts.format, "text (default), csv or json"));
  Once(partsCommand->add_option("-o,--output", parts.out,
                                "Write to OUT instead of stdout"));
  AddGridOptions(*partsCommand, parts.grid);

  ToleranceOptions tolerance;
  CLI::App* toleranceCommand = app.add_subcommand(
      "tolerance",
      "How far the parts' tolerances move the total SPL, and each part's share");
  AddFile(*toleranceCommand, tolerance.file);
  Integer(toleranceCommand->add_option("--draws", tolerance.draws,
                                       "Monte Carlo draws, 1 to 100000 (default 1000)"));
  // Integer alone lets -5 through, so the sign is refused by a check of its own, made on the text
  // before it is converted.
  Integer(toleranceCommand->add_option("--seed", tolerance.seed,
                                       "Seed of the draws, 0 to 2^64-1 (default 1)"))
      ->check(CLI::Validator(NotNegative, "", "NOT NEGATIVE"));
  Once(toleranceCommand->add_option(
      "--tolerance", tolerance.tolerance,
      "Per cent of each kind, e.g. CAP=5,IND=3,RES=1 (the default)"));
  Once(toleranceCommand->add_option("--format", tolerance.format,
                                    "text (default), csv or json"));
  Once(toleranceCommand->add_option("-o,--output", tolerance.out,
                                    "Write to OUT instead of stdout"));
  AddGridOptions(*toleranceCommand, tolerance.grid);
  ScoreOptions score;
  CLI::App* scoreCommand = app.add_subcommand(
      "score", "Rate the CTA-2034-A curves by the preference rating of Olive (2004)");
  AddFile(*scoreCommand, score.file);
  Once(scoreCommand->add_option("--format", score.format, "text (default), csv or json"));
  Once(scoreCommand->add_option("-o,--output", score.out,
                                "Write to OUT instead of stdout"));
  AddDistance(*scoreCommand, score.distance);
  AddGridOptions(*scoreCommand, score.grid);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Help and version arrive as exceptions derived from ParseError, so their handlers must stand
    // before the general one, or --help would be reported as an error. exit prints the text and
    // returns 0.
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    const std::string command = CommandOf(argc, argv);
    std::string message = e.what();
    if (command.empty() && argc >= 2 && argv[1][0] != '-') {
      // Reached by zephon plto x.dat, where no word is a command and the first has no dash.
      message = std::string("'") + argv[1] +
                "' is neither a command nor a file; the commands are check, analyse, "
                "optimise, plot, parts, tolerance and score";
    } else if (command.empty() && argc >= 2) {
      // No command and a leading dash, as in zephon --bogus: the program's own options are listed,
      // not a command's.
      message = std::string("'") + argv[1] +
                "' is not an option; accepted: " + AcceptedOptions(app) +
                ", or a command: check, analyse, optimise, plot, parts, tolerance, score";
    } else if (command.empty()) {
      message = "a command is needed: check, analyse, optimise, plot, parts, tolerance or score";
    } else if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
      // Words or options were left over after parsing. get_subcommand also finds a command by its
      // alias, so analyze lists the options of analyse.
      message += "; accepted: " + AcceptedOptions(*app.get_subcommand(command));
    } else if (const size_t at = message.find(kRepeated); at != std::string::npos) {
      // "--fmin: At Most 1 required but received 2" becomes "--fmin: given more than once". Should
      // CLI11 word it otherwise, its message is passed on as it is.
      message = message.substr(0, at) + "given more than once";
    }
    const std::string help =
        command.empty() ? "zephon --help" : "zephon " + command + " --help";
    std::fprintf(stderr, "zephon%s%s: %s (see %s)\n", command.empty() ? "" : " ",
                 command.c_str(), message.c_str(), help.c_str());
    return kExitFailure;
  }
  // One of the seven commands has parsed by now, so what is left after these six tests is plot.
  if (checkCommand->parsed()) return RunCheck(check);
  if (analyseCommand->parsed()) return RunAnalyse(analyse);
  if (optimiseCommand->parsed()) return RunOptimise(optimise);
  if (partsCommand->parsed()) return RunParts(parts);
  if (toleranceCommand->parsed()) return RunTolerance(tolerance);
  if (scoreCommand->parsed()) return RunScore(score);
  return RunPlot(plot);
}

}  // namespace zephon
