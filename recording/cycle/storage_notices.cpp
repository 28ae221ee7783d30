/*
 * Builds what the operator is told when report storage fails or recovers. Each function chooses
 * between two fixed texts, by whether a path argument is empty or by the failing flag, and puts
 * the given folder and file paths into the text as they are. Every notice asks for a message box
 * except the recovery notice of WriteFailingNotice.
 */
#include "recording/cycle/storage_notices.h"

StorageNotice FolderRefusedNotice(const std::string& folder, const std::string& fallbackPath) {
  // An empty fallbackPath means the report has no file at all, so the text says its data exists
  // only in the window.
  if (fallbackPath.empty())
    return {"Папка отчетов " + folder +
                " недоступна для записи, запасная папка тоже.\n"
                "Отчет цикла не записывается: его данные есть только в окне программы.",
            true};
  return {"Папка отчетов " + folder + " недоступна для записи.\nОтчет цикла записывается в файл " + fallbackPath, true};
}

StorageNotice WriteFailingNotice(const std::string& reportPath, bool failing) {
  if (failing)
    return {"Не удалось записать данные в отчет " + reportPath +
                " (нет места на диске?).\n"
                "Отсчеты хранятся в памяти и будут дописаны, когда место освободится.",
            true};
  // The only notice with box false: a recovery goes to the status bar and does not interrupt the
  // operator.
  return {"Запись отчета " + reportPath + " возобновлена: все отсчеты дописаны.", false};
}

StorageNotice IncompleteNotice(const std::string& reportPath, const std::string& restPath) {
  // The shared first line is built once and ends with the line break that either ending follows.
  const std::string head = "Отчет " + reportPath + " неполон: на диске не хватило места.\n";
  if (restPath.empty()) return {head + "Остальные отсчеты и описание цикла записать не удалось.", true};
  return {head + "Остальные отсчеты и описание цикла записаны в файл " + restPath, true};
}

StorageNotice RecordMovedNotice(const std::string& reportPath, const std::string& elsewhere) {
  if (elsewhere.empty()) return {"Запись анализа цикла отчета " + reportPath + " сохранить не удалось.", true};
  return {"Запись анализа цикла не удалось сохранить рядом с отчетом " + reportPath + ".\nОна записана в файл " + elsewhere,
          true};
}
