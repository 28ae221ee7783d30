#include "platform/core/console_text.h"

#include <windows.h>

#include <algorithm>
#include <iostream>
#include <streambuf>
#include <string>

#include "platform/core/utf8.h"
#include "platform/windows/wide_text.h"

namespace {
// Collects a stream's UTF-8 bytes and writes them to a console as wide characters when the stream
// is flushed (and whenever much is pending); a character split between two writes waits for its
// last bytes.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? traits_type::not_eof(c) : c;
    pending_.push_back(traits_type::to_char_type(c));
    return WriteWhenLarge() ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<std::size_t>(count));
    return WriteWhenLarge() ? count : 0;
  }

  int sync() override {
    const std::size_t whole = Utf8WholeLength(pending_);
    const std::wstring wide = Widen(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    for (std::size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
      if (!WriteConsoleW(console_, wide.data() + done, chunk, &written, nullptr) || written == 0) return -1;
      done += written;
    }
    return 0;
  }

 private:
  bool WriteWhenLarge() { return pending_.size() < 65536 || sync() == 0; }

  HANDLE console_;
  std::string pending_;
};

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// While it lives, the stream writes to the console through its own buffer.
class Rerouted {
 public:
  Rerouted(std::ostream& stream, HANDLE console) : stream_(stream), buffer_(console) {
    stream_.flush();
    previous_ = stream_.rdbuf(&buffer_);
  }
  ~Rerouted() {
    stream_.flush();
    stream_.rdbuf(previous_);
  }

 private:
  std::ostream& stream_;
  ConsoleBuffer buffer_;
  std::streambuf* previous_ = nullptr;
};
}  // namespace

struct Utf8Console::Routing {
  std::unique_ptr<Rerouted> out, err;
};

Utf8Console::Utf8Console() : routing_(std::make_unique<Routing>()) {
  if (const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE); IsConsole(out))
    routing_->out = std::make_unique<Rerouted>(std::cout, out);
  if (const HANDLE err = GetStdHandle(STD_ERROR_HANDLE); IsConsole(err))
    routing_->err = std::make_unique<Rerouted>(std::cerr, err);
}

Utf8Console::~Utf8Console() = default;
