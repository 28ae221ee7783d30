#pragma once
// Modal message boxes behind an interface, so that tests can answer them.
#include <QString>

class QWidget;

class MessageBoxes {
 public:
  enum class Icon { Information, Warning, Error, Question };
  virtual ~MessageBoxes() = default;
  // A box with an OK button.
  virtual void Inform(QWidget* owner, Icon icon, const QString& caption, const QString& text) = 0;
  // The same box without waiting for it: the caller goes on (reading the link) while it is open.
  virtual void Notify(QWidget* owner, Icon icon, const QString& caption, const QString& text) = 0;
  // A box with the buttons Yes and No and the question icon; false only when No was chosen.
  // Esc and the title bar's close button do nothing, as with the system's own Yes/No box, and a
  // box that ends without an answer (the program quitting) counts as Yes: nothing is lost.
  virtual bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) = 0;
};

// The real boxes, with Russian button texts whatever the system's language.
class QtMessageBoxes : public MessageBoxes {
 public:
  void Inform(QWidget* owner, Icon icon, const QString& caption, const QString& text) override;
  void Notify(QWidget* owner, Icon icon, const QString& caption, const QString& text) override;
  bool AskYesNo(QWidget* owner, const QString& caption, const QString& text) override;
};
