#pragma once
// The factory link's state as the status bar shows it: a short text, a hint with the details
// (the broker's own words for a refusal) and how loudly to show it.
#include <string>

#include "factory/amqp_link/factory_link.h"

enum class LinkStatusLevel { Quiet, Warning, Fault };

struct LinkStatusText {
  std::string text;
  std::string hint;
  LinkStatusLevel level = LinkStatusLevel::Quiet;
  bool operator==(const LinkStatusText&) const = default;
};

// writeFailed: the last message could not be written to the outbox.
LinkStatusText DescribeLinkStatus(const FactoryLinkStatus& status, bool writeFailed);
