#pragma once
// The programs' text for the standard streams is UTF-8. A Windows console shows bytes in its own
// code page (866 on a Russian Windows), so while a Utf8Console lives, std::cout and std::cerr
// write their text to a console as characters instead (WriteConsoleW); redirected to a file or a
// pipe they keep writing the UTF-8 bytes. A Linux terminal takes UTF-8 itself: nothing changes.
#include <memory>

class Utf8Console {
 public:
  Utf8Console();
  ~Utf8Console();  // writes out what is pending and gives the streams their own buffers back
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  struct Routing;
  std::unique_ptr<Routing> routing_;
};
