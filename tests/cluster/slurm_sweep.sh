#!/usr/bin/env bash
# tests/cluster/slurm_sweep.sh ZARNLAB_CLI SLURM_SCRIPT
# A sweep on a real Slurm cluster: a one-node cluster from Debian's packages (slurm-wlm, munge)
# started on this machine with nothing shared (its own state, spool and log folders, its own
# munge key and socket, slurmctld and slurmd on free loopback ports, a minimal slurm.conf), and
# the sweep script submitted as the README says, an array with a %-throttle:
#   - the results equal sweep --jobs 2's, record for record, and no more tasks ran at once than
#     the throttle allows (each task counts itself in and out, under a lock);
#   - a second submission cancelled part-way with scancel (tasks after the first few wait at a
#     gate, so the cancel always finds runs done and runs to do), then submitted again: the
#     resumed set is complete, with no run recorded twice;
#   - each submission's task logs are in a folder of their own.
# Every daemon the test starts is stopped by its pid when it ends, failed or not. Needs root
# (slurmd runs jobs as their users; munged runs as the munge user); skips otherwise.
set -euo pipefail
cli=$(realpath "$1")
slurm_script=$(realpath "$2")
source "$(dirname "$0")/common.sh"

[ "$(id -u)" -eq 0 ] || skip "a Slurm cluster needs root here (slurmd, munged as the munge user)"
need_tools slurmctld slurmd munged sbatch squeue sinfo scancel setpriv ss
id munge >/dev/null 2>&1 || skip "no munge user (package munge)"

started=$SECONDS
work=$(mktemp -d /tmp/zarn-slurm.XXXXXX)
chmod 755 "$work"
pids=()
# Stops daemons by their pids: TERM, and KILL for one still there 20 s later (a slurmd that
# keeps retrying a controller that has gone may not end on TERM), so that the test never hangs
# in its cleanup.
stop_daemons() {
  local pid deadline
  for pid in "$@"; do
    kill "$pid" 2>/dev/null || true
  done
  deadline=$((SECONDS + 20))
  for pid in "$@"; do
    while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
stop_all() {
  local status=$?
  if [ -n "${SLURM_CONF:-}" ] && [ -f "$SLURM_CONF" ]; then
    scancel --quiet --user=root >/dev/null 2>&1 || true
    local deadline=$((SECONDS + 60))
    while [ -n "$(squeue -h -o %i 2>/dev/null)" ] && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.2
    done
  fi
  stop_daemons "${pids[@]}"
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    local log
    for log in "$work"/log/*.log "$work"/munge/munged.log; do
      echo "== the end of $log"
      tail -n 20 "$log"
    done
  fi
  rm -rf "$work"
  exit "$status"
}
trap stop_all EXIT
trap 'exit 130' INT TERM HUP

# munge: a key of its own, its socket in a folder others may enter (755: 700 makes the socket
# inaccessible to the clients).
mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/log" "$work/sweep"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 status=none
chown -R munge:munge "$work/munge"
chmod 700 "$work/munge"
chmod 400 "$work/munge/munge.key"
mkdir -p "$work/munge-socket"
chown munge:munge "$work/munge-socket"
chmod 755 "$work/munge-socket"
socket=$work/munge-socket/munge.socket
setpriv --reuid=munge --regid=munge --init-groups munged --foreground --socket="$socket" \
  --key-file="$work/munge/munge.key" --pid-file="$work/munge/munged.pid" \
  --log-file="$work/munge/munged.log" --seed-file="$work/munge/munged.seed" \
  >"$work/log/munged.log" 2>&1 &
pids+=($!)
wait_for 60 "munge socket" test -S "$socket"

# The node says it has 4 processors, whatever the machine has (config_overrides), so that the
# throttle, not the processors, is what limits the tasks at once.
export SLURM_CONF=$work/slurm.conf
write_conf() {
  cat >"$SLURM_CONF" <<EOF
ClusterName=zarntest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/state/slurmctld.pid
SlurmdPidFile=$work/spool/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SlurmdParameters=config_overrides
ReturnToService=2
MpiDefault=none
KillWait=5
NodeName=localhost NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=zarn Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
}
node_idle() { [ "$(sinfo -h -N -o %t 2>/dev/null)" = idle ]; }
# A free port may be taken by another program between the look and the daemon's bind
# ("Address already in use"): the pair starts again on other ports, three times at most.
up=false
for attempt in 1 2 3; do
  ctld_port=$(free_port)
  slurmd_port=$(free_port)
  while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(free_port); done
  write_conf
  # In the foreground (-D), their messages go to their log files; what they print besides goes
  # to a log of its own.
  slurmctld -D -f "$SLURM_CONF" >"$work/log/slurmctld.out.log" 2>&1 &
  ctld_pid=$!
  slurmd -D -N localhost -f "$SLURM_CONF" >"$work/log/slurmd.out.log" 2>&1 &
  slurmd_pid=$!
  pids+=("$ctld_pid" "$slurmd_pid")
  deadline=$((SECONDS + 240))
  while ! node_idle && [ "$SECONDS" -lt "$deadline" ] &&
        kill -0 "$ctld_pid" 2>/dev/null && kill -0 "$slurmd_pid" 2>/dev/null; do
    sleep 0.2
  done
  if node_idle; then
    up=true
    break
  fi
  grep -qs "Address already in use" "$work"/log/*.log || break
  echo "a port was taken (attempt $attempt): starting Slurm again on other ports"
  stop_daemons "$ctld_pid" "$slurmd_pid"
  pids=("${pids[@]:0:${#pids[@]}-2}")
  rm -rf "$work/state"/* "$work/spool"/*
  for log in "$work"/log/slurm*.log; do mv "$log" "$log.attempt$attempt"; done
done
$up || fail "no idle node in sinfo"
echo "Slurm up (slurmctld port $ctld_port, slurmd port $slurmd_port) in $((SECONDS - started)) s"

# A sweep of 12 short runs, and the reference: the sweep's own threads.
cd "$work/sweep"
cat >sweep.txt <<'EOF'
--net 4-7-1,2-3-1
--percent 40..60:20
--cycles 30
--seed 1..3
EOF
"$cli" sweep sweep.txt --jobs 2 --out reference.jsonl 2>/dev/null
runs=$("$cli" sweep sweep.txt --list | wc -l)
[ "$runs" -eq 12 ] || fail "the sweep lists $runs runs, not 12"

# The program the tasks run: zarnlab-cli, counted in and out of the tasks running at once, held a
# second so that tasks overlap when the throttle lets them; with ZARN_GATE, tasks from
# ZARN_GATE_FROM on wait until that file exists.
cat >counted-cli <<EOF
#!/bin/bash
count() {
  exec 9>>"\$ZARN_COUNT_DIR/lock"
  flock 9
  local now=\$(( \$(cat "\$ZARN_COUNT_DIR/running" 2>/dev/null || echo 0) + \$1 ))
  echo "\$now" >"\$ZARN_COUNT_DIR/running"
  echo "\$now" >>"\$ZARN_COUNT_DIR/seen"
  exec 9>&-
}
if [ -n "\${ZARN_GATE:-}" ] && [ "\$SLURM_ARRAY_TASK_ID" -ge "\$ZARN_GATE_FROM" ]; then
  until [ -e "\$ZARN_GATE" ]; do sleep 0.2; done
fi
count 1
sleep 1
status=0
"$cli" "\$@" || status=\$?
count -1
exit \$status
EOF
chmod +x counted-cli
export ZARNLAB_CLI=$work/sweep/counted-cli

# sbatch --parsable prints the job id; then wait until the job has left the queue.
submit() {
  sbatch --parsable --array=0-$((runs - 1))%2 "$slurm_script" sweep.txt | cut -d';' -f1
}
job_gone() { [ -z "$(squeue -h -j "$1" -o %i 2>/dev/null)" ]; }
finished_count() { finished_records results/task-*.jsonl 2>/dev/null | grep -c . || true; }

echo "== An array of $runs tasks, at most 2 at once"
step=$SECONDS
mkdir -p count-1
first=$(ZARN_COUNT_DIR=$work/sweep/count-1 submit)
wait_for 600 "end of job $first" job_gone "$first"
same_records reference.jsonl "Slurm array" results/task-*.jsonl
most=$(sort -n count-1/seen | tail -n 1)
[ "$most" -le 2 ] || fail "$most tasks ran at once; the throttle allows 2"
[ "$(grep -c . count-1/seen)" -eq $((2 * runs)) ] || fail "not every task counted itself"
echo "at most $most tasks ran at once; $((SECONDS - step)) s"
logs=$(ls zarnlab-sweep-logs/"$first"/task-*.log | wc -l)
[ "$logs" -eq "$runs" ] || fail "zarnlab-sweep-logs/$first holds $logs task logs, not $runs"

echo "== A second sweep cancelled part-way with scancel, then submitted again"
step=$SECONDS
mv results results-first
mkdir -p count-2
second=$(ZARN_COUNT_DIR=$work/sweep/count-2 ZARN_GATE=$work/sweep/gate ZARN_GATE_FROM=4 submit)
four_done() { [ "$(finished_count)" -ge 4 ]; }
wait_for 600 "four finished runs of job $second" four_done
scancel "$second"
wait_for 120 "end of the cancelled job $second" job_gone "$second"
done_before=$(finished_count)
[ "$done_before" -ge 4 ] && [ "$done_before" -lt "$runs" ] ||
  fail "the cancelled array finished $done_before of $runs runs"
echo "cancelled with $done_before of $runs runs done"
touch gate
third=$(ZARN_COUNT_DIR=$work/sweep/count-2 submit)
wait_for 600 "end of job $third" job_gone "$third"
same_records reference.jsonl "cancelled and resubmitted array" results/task-*.jsonl
[ -d "zarnlab-sweep-logs/$second" ] && [ -d "zarnlab-sweep-logs/$third" ] ||
  fail "the two submissions' logs are not in folders of their own"
echo "$((SECONDS - step)) s"
echo "The Slurm test passed in $((SECONDS - started)) s."
