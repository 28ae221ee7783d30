// Where a cycle's files go when their folder or disk refuses them, and what the operator is told:
// the report goes on in the fallback folder or in memory, and the reading never waits for a box.
#include <QLabel>

#include "platform/qt/message_boxes.h"
#include "platform/system_files.h"
#include "record/durable_record.h"
#include "ui/main_frm.h"

namespace {
// Turns the UTF-8 strings used by the recorder into Qt text.
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
}  // namespace

// The status panel gets the message on one line, with each line break turned into a space. The
// box, when asked for, keeps the original lines.
void TMainFrm::TellAboutReport(const QString& text, bool box) {
  StatusPanel[3]->setText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
  if (box) services_.boxes->Notify(this, MessageBoxes::Icon::Warning, QStringLiteral("Запись отчета"), text);
}

// An empty fallbackPath means that neither folder accepted the report, so its data exists only in
// the window.
void TMainFrm::ReportFolderRefused(const std::string& folder, const std::string& fallbackPath) {
  if (fallbackPath.empty())
    TellAboutReport(QStringLiteral("Папка отчетов %1 недоступна для записи, запасная папка тоже.\n"
                                   "Отчет цикла не записывается: его данные есть только в окне программы.")
                        .arg(Text(folder)),
                    true);
  else
    TellAboutReport(QStringLiteral("Папка отчетов %1 недоступна для записи.\nОтчет цикла записывается в файл %2")
                        .arg(Text(folder), Text(fallbackPath)),
                    true);
}

// A failure is announced with a box. A recovery is only shown in the status panel, replacing the
// failure text there.
void TMainFrm::ReportWriteFailing(const std::string& reportPath, bool failing) {
  if (failing)
    TellAboutReport(QStringLiteral("Не удалось записать данные в отчет %1 (нет места на диске?).\n"
                                   "Отсчеты хранятся в памяти и будут дописаны, когда место освободится.")
                        .arg(Text(reportPath)),
                    true);
  else
    TellAboutReport(QStringLiteral("Запись отчета %1 возобновлена: все отсчеты дописаны.").arg(Text(reportPath)), false);
}

// An empty restPath means the remaining samples and the description were lost. Otherwise they went
// to that separate file.
void TMainFrm::ReportIncomplete(const std::string& reportPath, const std::string& restPath) {
  if (restPath.empty())
    TellAboutReport(QStringLiteral("Отчет %1 неполон: на диске не хватило места.\n"
                                   "Остальные отсчеты и описание цикла записать не удалось.")
                        .arg(Text(reportPath)),
                    true);
  else
    TellAboutReport(QStringLiteral("Отчет %1 неполон: на диске не хватило места.\n"
                                   "Остальные отсчеты и описание цикла записаны в файл %2")
                        .arg(Text(reportPath), Text(restPath)),
                    true);
}

// The record is first written beside the report. If that fails, a second place is chosen: the
// record path of the rest file, if the recorder has one. Otherwise it is the same file name inside
// the fallback folder. For example, if the write beside the report fails and there is no rest file
// but there is a fallback folder F, the record goes to F joined with the filename of the path
// beside the report.
void TMainFrm::KeepRecord(const std::string& reportPath, const CycleRecord& record) {
  const std::filesystem::path beside = RecordPathFor(Utf8Path(reportPath));
  if (WriteDurableRecord(beside, record)) return;
  // Beside the rest of the report when it has one, else in the fallback folder.
  std::filesystem::path elsewhere;
  if (!Recorder.RestPath().empty())
    elsewhere = RecordPathFor(Utf8Path(Recorder.RestPath()));
  else if (!Recorder.FallbackDir().empty())
    elsewhere = Utf8Path(Recorder.FallbackDir()) / beside.filename();
  // The second write is skipped when there is no other place, or when that place is the same path
  // that has just failed. Either way the operator is told with a box.
  if (!elsewhere.empty() && elsewhere != beside && WriteDurableRecord(elsewhere, record))
    TellAboutReport(QStringLiteral("Запись анализа цикла не удалось сохранить рядом с отчетом %1.\n"
                                   "Она записана в файл %2")
                        .arg(Text(reportPath), Text(Utf8Text(elsewhere))),
                    true);
  else
    TellAboutReport(QStringLiteral("Запись анализа цикла отчета %1 сохранить не удалось.").arg(Text(reportPath)), true);
}
