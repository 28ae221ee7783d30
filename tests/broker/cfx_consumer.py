#!/usr/bin/python3
# Reads the messages waiting on a RabbitMQ queue over AMQP 1.0 (Debian's python3-qpid-proton) and
# checks each is an IPC-CFX message as the IPC-CFX SDK sends one: a UTF-8 JSON envelope in one Data
# section (gzip-packed when the content encoding says "gzip", as the SDK reads it), its content type,
# subject, reply-to, creation time and cfx-* application properties agreeing with the envelope
# (cfx-target present, null for a broadcast).
# Prints one JSON line per message: {"properties", "subject", "contentType", "contentEncoding",
# "durable", "envelope"};
# a message that fails a check ends the run with status 1 and the reason.
#   cfx_consumer.py URL QUEUE COUNT [SECONDS]   stops after COUNT messages, or SECONDS (10) without one
import datetime
import gzip
import json
import sys

from proton import Timeout
from proton.utils import BlockingConnection

ENVELOPE_KEYS = {"MessageName", "Version", "TimeStamp", "UniqueID", "Source", "Target", "RequestID", "MessageBody"}


def check(message):
    body = message.body
    # A Data section decodes as "inferred" bytes; an amqp-value holding binary is bytes too, but
    # not inferred, and an AMQP 0-9-1 consumer of RabbitMQ would get it still encoded.
    if not message.inferred or not isinstance(body, (bytes, memoryview)):
        raise ValueError("body is not one Data section: %r, inferred %r" % (type(body), message.inferred))
    body = bytes(body)
    # Python's proton gives an unset content encoding as the symbol "None".
    encoding = message.content_encoding
    encoding = None if encoding in (None, "", "None") else str(encoding)
    if encoding and encoding.lower() == "gzip":
        body = gzip.decompress(body)
    elif encoding:
        raise ValueError("content encoding %r" % encoding)
    envelope = json.loads(body.decode("utf-8"))
    if set(envelope) != ENVELOPE_KEYS:
        raise ValueError("envelope keys %s" % sorted(envelope))
    name = envelope["MessageName"]
    if not envelope["MessageBody"].get("$type", "").startswith(name + ", "):
        raise ValueError("body $type %r for %s" % (envelope["MessageBody"].get("$type"), name))
    props = message.properties or {}
    expected = {"cfx-topic": name.rsplit(".", 1)[0], "cfx-message": name, "cfx-handle": envelope["Source"]}
    for key, value in expected.items():
        if props.get(key) != value:
            raise ValueError("%s is %r, not %r" % (key, props.get(key), value))
    if "cfx-target" not in props or props["cfx-target"] != envelope["Target"]:
        raise ValueError("cfx-target %r for Target %r" % (props.get("cfx-target", "absent"), envelope["Target"]))
    if message.reply_to != envelope["Source"]:
        raise ValueError("reply-to %r" % message.reply_to)
    stamp = datetime.datetime.fromisoformat(envelope["TimeStamp"]).timestamp()
    if not message.creation_time or abs(message.creation_time - stamp) >= 0.002:
        raise ValueError("creation-time %r for TimeStamp %s" % (message.creation_time, envelope["TimeStamp"]))
    if message.subject != envelope["Source"] + "." + name:
        raise ValueError("subject %r" % message.subject)
    if message.content_type != 'application/json; charset="utf-8"':
        raise ValueError("content type %r" % message.content_type)
    return {"properties": props, "subject": message.subject, "contentType": message.content_type,
            "contentEncoding": encoding, "durable": bool(message.durable), "envelope": envelope}


def main():
    url, queue, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 10
    connection = BlockingConnection(url, allowed_mechs="ANONYMOUS", timeout=30)
    receiver = connection.create_receiver(queue, credit=count)
    try:
        for _ in range(count):
            try:
                message = receiver.receive(timeout=seconds)
            except Timeout:
                break
            try:
                line = check(message)
            except (ValueError, KeyError, AttributeError, OSError, EOFError) as error:
                print("not a CFX message: %s" % error, file=sys.stderr)
                return 1
            receiver.accept()
            print(json.dumps(line, ensure_ascii=False), flush=True)
    finally:
        connection.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
