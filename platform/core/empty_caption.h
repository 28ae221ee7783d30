#pragma once
// Window captions exactly as set. Qt gives a window whose title is empty the application's name
// as its caption; the program's message boxes keep an empty caption instead.
class QWidget;

// Creates the window's native window if it has none yet. When its title is empty, its caption on
// the window system is made empty too; a non-empty title is left as Qt shows it. Call it before
// showing the window.
void KeepEmptyCaption(QWidget& window);
