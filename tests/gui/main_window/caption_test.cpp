// Captions as the window system shows them (_NET_WM_NAME on a real X server): the main window,
// the report list and the message boxes carry exactly their own captions, nothing appended, and
// the boxes without one have an empty caption.
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdlib>
#include <cstring>

#include "platform/qt/message_boxes.h"
#include "gui/reports_dialog/topnrep.h"
#include "window_fixture.h"

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// The window's _NET_WM_NAME as UTF-8 text.
QString NetWmName(QWidget& window) {
  xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, static_cast<xcb_window_t>(window.winId()), Atom(connection, "_NET_WM_NAME"),
                       Atom(connection, "UTF8_STRING"), 0, 1024);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  if (!reply) return QStringLiteral("<none>");
  const QString name = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                         xcb_get_property_value_length(reply));
  std::free(reply);
  return name;
}

// Reads the caption of the next message box once it shows, then closes it.
QString CaptionOfNextBox(const std::function<void()>& show) {
  QString caption = QStringLiteral("<no box>");
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll.stop();
    caption = NetWmName(*box);
    box->done(0);
  });
  poll.start(5);
  show();
  return caption;
}

class Captions : public WindowTest {};

TEST_F(Captions, EveryWindowShowsExactlyItsOwnCaption) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  Create();
  EXPECT_EQ(NetWmName(*frm), QStringLiteral("ЛОРН 2.2"));

  TOpnRep list(paths.ReportDir.toStdString(), [] { return std::string(); });
  list.show();
  EXPECT_EQ(NetWmName(list), QStringLiteral("Список отчетов"));
  list.hide();

  QtMessageBoxes boxes;
  EXPECT_EQ(CaptionOfNextBox([&] {
              boxes.Inform(frm.get(), MessageBoxes::Icon::Warning, QString(), QStringLiteral("Файлов с отчетами пока нет."));
            }),
            QString());
  EXPECT_EQ(CaptionOfNextBox([&] {
              boxes.Inform(nullptr, MessageBoxes::Icon::Error, QStringLiteral("Ошибка"),
                           QStringLiteral("Нет установленных принтеров."));
            }),
            QStringLiteral("Ошибка"));
  EXPECT_EQ(CaptionOfNextBox([&] { boxes.AskYesNo(frm.get(), QStringLiteral("Сохранение отчета"), QStringLiteral("?")); }),
            QStringLiteral("Сохранение отчета"));
}

}  // namespace
