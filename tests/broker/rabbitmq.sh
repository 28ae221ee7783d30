#!/usr/bin/env bash
# A private RabbitMQ broker for the factory link's tests, on 127.0.0.1 with its own node name, data
# folder and free port, so it never meets the system's broker or another test run's.
#   rabbitmq.sh start DIR    starts it in DIR (created), writes DIR/port, waits until it serves AMQP 1.0
#   rabbitmq.sh stop DIR     stops it and removes DIR
#   rabbitmq.sh halt DIR     stops the node's process, keeping DIR (its queues and messages)
#   rabbitmq.sh resume DIR   starts a halted node again on the same folder and port
#   rabbitmq.sh ctl DIR ...  runs rabbitmqctl against it (e.g. "ctl DIR stop_app")
set -euo pipefail
cmd=${1:?start, stop or ctl}; dir=${2:?folder}
shift 2

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

environment() {
  export HOME="$dir/home"  # the Erlang cookie lives here, shared by the node and rabbitmqctl
  export RABBITMQ_NODENAME="lorn-test-$(cat "$dir/id")@localhost"
  export RABBITMQ_NODE_IP_ADDRESS=127.0.0.1
  export RABBITMQ_NODE_PORT=$(cat "$dir/port")
  export RABBITMQ_DIST_PORT=$(cat "$dir/dist_port")
  export RABBITMQ_MNESIA_BASE="$dir/mnesia" RABBITMQ_LOG_BASE="$dir/log"
  export RABBITMQ_ENABLED_PLUGINS_FILE="$dir/enabled_plugins"
  export RABBITMQ_CONFIG_FILE="$dir/rabbitmq" RABBITMQ_ADVANCED_CONFIG_FILE="$dir/advanced.config"
  export RABBITMQ_PID_FILE="$dir/pid"
}

# Starts the node in the background and waits until it serves.
launch() {
  environment
  setsid /usr/lib/rabbitmq/bin/rabbitmq-server >>"$dir/log/console" 2>&1 </dev/null &
  if ! timeout 120 /usr/lib/rabbitmq/bin/rabbitmqctl wait --timeout 110 "$RABBITMQ_PID_FILE" >"$dir/log/wait" 2>&1; then
    cat "$dir/log/console" >&2; exit 1
  fi
}

case $cmd in
start)
  mkdir -p "$dir/home" "$dir/mnesia" "$dir/log"
  echo "$$-$RANDOM" >"$dir/id"
  free_port >"$dir/port"; free_port >"$dir/dist_port"
  echo '[rabbitmq_amqp1_0].' >"$dir/enabled_plugins"
  # No management listener, no disk alarm on a nearly full test machine.
  printf 'disk_free_limit.absolute = 1MB\nloopback_users = none\n' >"$dir/rabbitmq.conf"
  echo '[].' >"$dir/advanced.config"
  launch
  ;;
halt)
  environment
  # rabbitmqctl stop returns once the node's process has ended.
  timeout 60 /usr/lib/rabbitmq/bin/rabbitmqctl stop "$RABBITMQ_PID_FILE" >/dev/null 2>&1
  ;;
resume)
  launch
  ;;
stop)
  [[ -f "$dir/id" ]] || exit 0
  environment
  timeout 60 /usr/lib/rabbitmq/bin/rabbitmqctl stop "$RABBITMQ_PID_FILE" >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
ctl)
  environment
  exec timeout 60 /usr/lib/rabbitmq/bin/rabbitmqctl "$@"
  ;;
*) echo "rabbitmq.sh: unknown command $cmd" >&2; exit 2 ;;
esac
