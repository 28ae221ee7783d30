#pragma once
// FactoryLink over AMQP 1.0 with Qpid Proton. One message is in flight at a time, so they reach
// the broker in the outbox's order; a message's file is deleted only once the broker accepts it
// (disposition "accepted"); anything else, or a lost connection, sends it again after a pause.
// Messages are durable, the target asks for a durable (configuration) node, and the AMQP
// properties are those the IPC-CFX SDK sets; bodies are the envelope's bytes, gzip-packed on request
// as the SDK's gzip codec sends them. Credentials use SASL PLAIN, also over plain TCP;
// without them SASL ANONYMOUS.
#include <memory>

#include "factory/amqp_link/factory_link.h"
#include "factory/outbox/outbox.h"

std::unique_ptr<FactoryLink> MakeAmqpLink(std::shared_ptr<Outbox> outbox, RetryTiming timing = {});
