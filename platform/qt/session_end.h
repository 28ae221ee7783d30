#pragma once
// The end of the program's session coming from outside: SIGTERM, SIGHUP or SIGINT on Linux (a
// shutdown, a desktop logout, Ctrl+C); the end of the Windows session (WM_ENDSESSION) or the
// console closing on Windows. The callback runs on the window thread, once; the program is
// expected to save its work and quit in it, since the system may end the process soon after.
#include <functional>
#include <memory>

class SessionEndWatch {
 public:
  // Watches from now until destroyed; needs the application object.
  explicit SessionEndWatch(std::function<void()> ending);
  ~SessionEndWatch();
  SessionEndWatch(const SessionEndWatch&) = delete;
  SessionEndWatch& operator=(const SessionEndWatch&) = delete;

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
};
