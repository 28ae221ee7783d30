#include "platform/core/console_text.h"

// A terminal shows the UTF-8 bytes as they are.
struct Utf8Console::Routing {};
Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;
