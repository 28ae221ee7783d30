/*
 * Turns lorn-report's command line into a ToolArgs, or into a usage error, and holds the --help
 * text. ParseToolArgs takes the command from the first argument and reads the rest left to right.
 * Flags set fields, options take the next argument as their value, and anything else is an
 * operand. Only once the whole line is read does it check which options the command allows, the
 * operand count and the target. The first error met is returned as a ParsedArgs with no args.
 */
#include "archive/report_tool/tool_args.h"

#include "platform/core/system_files.h"
#include "archive/report_tool/cfx_backfill.h"
#include "quality/qc/process_window.h"

// Where an installed monitor keeps its data folder, as the user would type it.
#ifdef _WIN32
#define LORN_DATA_FOLDER "%LOCALAPPDATA%\\ЛОРН"
#else
// Joined into ToolUsage by string-literal concatenation, so the help text names the folder of the
// platform it was built for.
#define LORN_DATA_FOLDER "~/.local/share/lorn"
#endif

// Printed as is by help. Its option names and exit codes must stay in step with ParseToolArgs and
// with ExitDone, ExitFileFailed and ExitUsage.
const char ToolUsage[] =
    "Использование:\n"
    "  lorn-report list [ПАПКА] [--json]      отчеты папки, новые первыми: описание,\n"
    "                                         длительность и итог, где есть запись цикла\n"
    "  lorn-report list ... [--product ИЗДЕЛИЕ] [--lot ПАРТИЯ] [--oven ПЕЧЬ] [--from ДАТА] [--to ДАТА]\n"
    "                                         только отчеты этого изделия, партии, печи, дат\n"
    "                                         (ДАТА: 2024-03-15 или 2024-03-15 14:05)\n"
    "  lorn-report show ФАЙЛ [--json]         показатели цикла и итог\n"
    "  lorn-report show ФАЙЛ --limits \"peak=235..250,tal=60..150,max_heating_rate=..3\"\n"
    "  lorn-report show ФАЙЛ --window ИМЯ     цикл против этих пределов или окна процесса\n"
    "  lorn-report spc ПАПКА [--from ДАТА] [--to ДАТА] [--oven ПЕЧЬ] [--product ИЗДЕЛИЕ] [--lot ПАРТИЯ]\n"
    "                  [--window ИМЯ | --limits ПРЕДЕЛЫ] [--json]\n"
    "  lorn-report advise ПАПКА [--window ИМЯ | --limits ПРЕДЕЛЫ] [--product ИЗДЕЛИЕ] [--from ДАТА]\n"
    "                  [--to ДАТА] [--set \"Ta=160,tп=45\"] [--json]\n"
    "                                         какие параметры профиля задать контроллеру: прогноз\n"
    "                                         по записанным циклам, предложение и проба\n"
    "                                         контрольные карты показателей по циклам папки:\n"
    "                                         границы, Cp/Cpk, Pp/Ppk, нарушения правил\n"
    "  lorn-report pdf|png|csv ФАЙЛ [-o ВЫХОД]\n"
    "                                         отчет в PDF (страница печати и анализ),\n"
    "                                         график в PNG или данные в CSV\n"
    "  lorn-report pdf|png|csv --all ПАПКА [-o ПАПКА_ВЫХОДА]\n"
    "                                         то же для всех отчетов папки\n"
    "  lorn-report csv ... --csv-style excel-ru|plain\n"
    "                                         excel-ru: \";\" между полями и десятичная запятая\n"
    "                                         (Excel с русскими настройками); plain: \",\" и точка.\n"
    "                                         Без него - как принято в настройках системы\n"
    "  lorn-report cfx ПАПКА [--since ДАТА] [-o ФАЙЛ]\n"
    "                                         сообщения IPC-CFX записанных циклов, по одному\n"
    "                                         JSON в строке, с ДАТЫ (2024-03-15 или 2024-03-15T14:05)\n"
    "\n"
    "Без ПАПКИ list берет папку Report монитора: рядом с программой, а у установленной -\n"
    "в " LORN_DATA_FOLDER ". Без -o файл ложится рядом с отчетом\n"
    "и называется как он: \"2024.03.15 14.05.09.pdf\". -o с существующей папкой кладет файл в нее.\n"
    "\n"
    "Коды завершения: 0 - готово; 1 - какой-то файл не прочитан или не записан (остальные\n"
    "сделаны, причина в сообщении); 2 - неверные аргументы или -o указывает на сам отчет\n"
    "или запись его цикла.\n";

namespace {

// Names are matched exactly and case-sensitively; help also answers to --help and -h in first
// place.
std::optional<ToolCommand> CommandNamed(const std::string& name) {
  if (name == "list") return ToolCommand::List;
  if (name == "show") return ToolCommand::Show;
  if (name == "pdf") return ToolCommand::Pdf;
  if (name == "png") return ToolCommand::Png;
  if (name == "csv") return ToolCommand::Csv;
  if (name == "spc") return ToolCommand::Spc;
  if (name == "cfx") return ToolCommand::Cfx;
  if (name == "advise") return ToolCommand::Advise;
  if (name == "help" || name == "--help" || name == "-h") return ToolCommand::Help;
  return std::nullopt;
}

// A ParsedArgs without args is the usage-error form, and error holds the message to show.
ParsedArgs Usage(std::string error) { return ParsedArgs{std::nullopt, std::move(error)}; }

// The options that take a value and belong to list (filters) or show (process window).
bool IsQualityOption(const std::string& a) {
  // Every name listed here must have a branch in TakeQualityOption: any listed name not handled
  // there falls into its --from/--to branch.
  for (const char* option : {"--product", "--lot", "--oven", "--from", "--to", "--window", "--limits"})
    if (a == option) return true;
  return false;
}

// Takes the value of such an option; the usage error, or empty.
std::string TakeQualityOption(const std::string& a, const std::string& value, ToolArgs& parsed) {
  // A repeated option overwrites the earlier value.
  ListFilter& f = parsed.filter;
  if (a == "--product") f.product = value;
  else if (a == "--lot") f.lot = value;
  else if (a == "--oven") f.oven = value;
  else if (a == "--window") parsed.window = value;
  else if (a == "--limits") {
    // The limits are parsed here only to reject bad text early; the raw text is stored and parsed
    // again by ChosenWindow.
    const LimitsParse limits = ParseLimits(value);
    if (!limits.limits) return "--limits: " + limits.error;
    parsed.limits = value;
  } else {
    // --from and --to share one branch, and StampBound gets true only for --to. For example, "--to
    // 2024-03-15" sets toStamp from StampBound("2024-03-15", true). A nullopt result is the
    // bad-date error.
    std::optional<std::string>& bound = a == "--from" ? f.fromStamp : f.toStamp;
    bound = StampBound(value, a == "--to");
    if (!bound) return a + ": неверная дата: " + value;
  }
  // An empty string means the option was taken.
  return {};
}

}  // namespace

// Looks only at the raw first argument, before any parsing, so "help" or an unknown word gives
// false.
bool CommandDraws(const std::string& firstArgument) {
  return firstArgument == "pdf" || firstArgument == "png";
}

ParsedArgs ParseToolArgs(const std::vector<std::string>& args,
                         const std::filesystem::path& defaultReportDir) {
  // Calling with no arguments at all is a usage error, not help.
  if (args.empty()) return Usage("не указана команда");
  const std::optional<ToolCommand> command = CommandNamed(args[0]);
  if (!command) return Usage("неизвестная команда: " + args[0]);

  ToolArgs parsed;
  parsed.command = *command;
  std::vector<std::string> operands;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // --help anywhere after the command ends parsing at once, and nothing after it is checked. For
    // example, "show --help --bogus" gives Help.
    if (a == "--help" || a == "-h") {
      parsed.command = ToolCommand::Help;
      return ParsedArgs{parsed, {}};
    } else if (a == "--json") {
      parsed.json = true;
    } else if (a == "--all") {
      parsed.all = true;
    } else if (a == "-o" || a == "--output") {
      // Each value option moves i past its value. If i reaches args.size(), the option came last
      // with no value.
      if (++i == args.size()) return Usage(a + ": не указан выход");
      parsed.output = Utf8Path(args[i]);
    } else if (a == "--since") {
      if (++i == args.size()) return Usage(a + ": не указана дата");
      parsed.since = BackfillDate(args[i]);
      if (!parsed.since) return Usage(a + ": не дата: " + args[i]);
    } else if (a == "--csv-style") {
      if (++i == args.size()) return Usage(a + ": не указан вид (excel-ru или plain)");
      parsed.csvStyle = CsvStyleFromName(args[i]);
      if (!parsed.csvStyle) return Usage(a + ": неизвестный вид: " + args[i] + " (excel-ru или plain)");
    } else if (a == "--set") {
      if (++i == args.size()) return Usage(a + ": не указаны параметры");
      parsed.set = args[i];
    } else if (IsQualityOption(a)) {
      if (++i == args.size()) return Usage(a + ": не указано значение");
      if (std::string error = TakeQualityOption(a, args[i], parsed); !error.empty()) return Usage(error);
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage("неизвестный параметр: " + a);
    } else {
      // Operands are only collected here; more than one is refused after the loop.
      operands.push_back(a);
    }
  }

  const bool converts = parsed.command == ToolCommand::Pdf || parsed.command == ToolCommand::Png ||
                        parsed.command == ToolCommand::Csv;
  // The command "help" skips every check below, even with stray operands or options.
  if (parsed.command == ToolCommand::Help) return ParsedArgs{parsed, {}};
  const bool cfx = parsed.command == ToolCommand::Cfx;
  // The checks run in this order, so the first mismatch is the one reported. For example, "pdf x
  // --json --since 2024-03-15" reports --json.
  if (parsed.json && (converts || cfx)) return Usage("--json только для list, show, spc и advise");
  if (parsed.set && parsed.command != ToolCommand::Advise) return Usage("--set только для advise");
  if (parsed.since && !cfx) return Usage("--since только для cfx");
  if (parsed.csvStyle && parsed.command != ToolCommand::Csv) return Usage("--csv-style только для csv");
  // -o is allowed for cfx as well as for the conversions, but --all only for the conversions.
  if ((parsed.all && !converts) || (parsed.output && !converts && !cfx)) return Usage("--all и -o только для pdf, png и csv");
  const ListFilter& f = parsed.filter;
  // advise takes a folder's cycles like spc.
  const bool spc = parsed.command == ToolCommand::Spc || parsed.command == ToolCommand::Advise;
  // Any filter field set counts as a filter given. Advise is allowed the same options as spc.
  if ((f.product || f.lot || f.oven || f.fromStamp || f.toStamp) && parsed.command != ToolCommand::List && !spc)
    return Usage("--product, --lot, --oven, --from и --to только для list и spc");
  if ((parsed.limits || parsed.window) && parsed.command != ToolCommand::Show && !spc)
    return Usage("--limits и --window только для show и spc");
  // The two are refused together even where each alone is allowed, since ChosenWindow takes only
  // one window.
  if (parsed.limits && parsed.window) return Usage("--limits или --window, не оба");
  if (operands.size() > 1) return Usage("лишний аргумент: " + operands[1]);
  // Only list may leave out its operand and then takes defaultReportDir. "show" alone gives the
  // missing-file message, while "spc" or "pdf --all" alone gives the missing-folder one.
  if (operands.empty()) {
    if (parsed.command != ToolCommand::List) {
      return Usage(parsed.all || spc ? "не указана папка" : "не указан файл отчета");
    }
    parsed.target = defaultReportDir;
  } else {
    // The operand is UTF-8 and is converted to a path the same way as -o.
    parsed.target = Utf8Path(operands[0]);
  }
  return ParsedArgs{parsed, {}};
}
