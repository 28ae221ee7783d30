#include "platform/core/computer_name.h"

#include <unistd.h>

#include <climits>

std::string ComputerName() {
  char name[HOST_NAME_MAX + 1] = {};
  // One byte is held back so the name stays terminated even if gethostname truncates it.
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}
