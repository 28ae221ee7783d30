#pragma once
// A file name as the system gives its bytes, not always UTF-8, made into JSON text: a byte that is
// no part of a UTF-8 sequence becomes the lone surrogate U+DC00 + byte, which a JSON writer writes
// as "\udcNN" and Python's surrogateescape restores (os.fsencode gives the name back). list, show
// and spc write names this one way.
#include <QString>
#include <string_view>

QString FileNameText(std::string_view bytes);
