#!/usr/bin/env bash
# tests/cluster/ssh_sweep.sh ZARNLAB_CLI
# The README's GNU parallel recipe over ssh, through a real ssh server: an sshd that the test
# starts on a free port of the loopback with throw-away host and user keys (its own config,
# nothing of the system's ssh setup used), reached by the ssh login file as another machine
# would be. The sweep reads a data file, which --transferfile sends with every job into the
# "remote" working folder (--workdir, another folder than the one the sweep is listed in); each
# run also writes its learning history there, which --return brings back. The records must equal
# sweep --jobs 2's record for record (the data file's path aside: each machine names the copy it
# read; its SHA-256 must match), and every returned history must equal the one the same command
# writes when run here. The sshd is stopped by its pid when the test ends, failed or not. Runs as
# any user whose account can log in.
set -euo pipefail
cli=$(realpath "$1")
source "$(dirname "$0")/common.sh"

need_tools parallel ssh ssh-keygen rsync ss
[ -x /usr/sbin/sshd ] || need_tools sshd

started=$SECONDS
work=$(mktemp -d /tmp/zarn-ssh.XXXXXX)
sshd_pid=
stop_all() {
  local status=$?
  if [ -n "$sshd_pid" ]; then
    kill "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
  fi
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -f "$work/sshd.log" ]; then
    echo "== the end of the sshd's log"
    tail -n 20 "$work/sshd.log"
    # What parallel says of each job, and what the failed ones wrote.
    if [ -f "$work/sweep/ssh.log" ]; then
      echo "== parallel's job log"
      cat "$work/sweep/ssh.log"
      find "$work/sweep/out" -name stderr -size +0 2>/dev/null | head -n 5 | while read -r file; do
        echo "== $file"
        tail -n 20 "$file"
      done
    fi
  fi
  rm -rf "$work"
  exit "$status"
}
trap stop_all EXIT
trap 'exit 130' INT TERM HUP

ssh-keygen -q -t ed25519 -N '' -C zarn-test-host -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -C zarn-test-user -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
port=$(free_port)
cat >"$work/sshd_config" <<EOF
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
EOF
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$work/host_key.pub")" >"$work/known_hosts"
cat >"$work/ssh_config" <<EOF
Host zarnnode
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $work/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  StrictHostKeyChecking yes
  BatchMode yes
EOF
# As root, sshd's privilege separation needs its empty folder, which Debian's service would
# make. (Started by another user, sshd logs in only that user, who must not be locked.)
[ "$(id -u)" -ne 0 ] || [ -d /run/sshd ] || install -d -m 755 /run/sshd
/usr/sbin/sshd -D -e -f "$work/sshd_config" >"$work/sshd.log" 2>&1 &
sshd_pid=$!
ssh_works() { ssh -F "$work/ssh_config" zarnnode true 2>/dev/null; }
wait_for 120 "login through the sshd on port $port" ssh_works
echo "sshd up on 127.0.0.1:$port in $((SECONDS - started)) s"

mkdir "$work/sweep" "$work/home"
cd "$work/sweep"
for i in $(seq 0 40); do
  printf '%s\t%s\n' "$i" "$(( (i * 37) % 23 ))"
done >data.txt
cat >sweep.txt <<'EOF'
--function file=data.txt
--net 4-7-1,2-3-1
--percent 40..60:20
--cycles 30
--seed 1..3
EOF
"$cli" sweep sweep.txt --jobs 2 --out reference.jsonl 2>/dev/null
runs=$("$cli" sweep sweep.txt --list | wc -l)
[ "$runs" -eq 12 ] || fail "the sweep lists $runs runs, not 12"

# The login file names the node twice over (2 jobs at once there); parallel's own files go to a
# home of the test's.
echo "2/zarnnode" >nodes.txt
step=$SECONDS
# Each listed command line ({=uq=}: as it is, unquoted) writes its history too.
"$cli" sweep sweep.txt --list |
  HOME=$work/home parallel --will-cite --ssh "ssh -F $work/ssh_config" --sshloginfile nodes.txt \
    --workdir "$work/remote" --transferfile data.txt --return 'history-{#}.csv' --cleanup \
    --joblog ssh.log --results 'out/{#}' '{=uq=} --history history-{#}.csv'
cat out/*[0-9] | grep '^{' >ssh.jsonl
# The joblog's second column is the login each job ran on.
[ -z "$(awk 'NR > 1 && $2 != "zarnnode"' ssh.log)" ] || fail "jobs ran elsewhere than over ssh"
without_path() { sed -E 's/"data_file":"[^"]*",//' "$1" >"$1.nopath"; }
without_path reference.jsonl
without_path ssh.jsonl
same_records reference.jsonl.nopath "parallel over ssh" ssh.jsonl.nopath
sha=$(sha256sum data.txt | cut -d' ' -f1)
[ "$(grep -c "\"data_sha256\":\"$sha\"" ssh.jsonl)" -eq "$runs" ] ||
  fail "not every run read the data file that was sent"
echo "$((SECONDS - step)) s"

# Every job's history came back, equal to the one the same command writes here; nothing was left
# in the remote working folder, which parallel made (--cleanup).
"$cli" sweep sweep.txt --list |
  HOME=$work/home parallel --will-cite '{=uq=} --history local-{#}.csv' >/dev/null
for n in $(seq 1 "$runs"); do
  [ -s "history-$n.csv" ] || fail "history-$n.csv did not come back"
  cmp -s "history-$n.csv" "local-$n.csv" || fail "history-$n.csv differs from the local run's"
done
[ ! -e "$work/remote" ] || [ -z "$(ls -A "$work/remote")" ] ||
  fail "files left in the remote folder: $(ls -A "$work/remote")"
echo "$runs histories returned, each equal to the local run's"
echo "The ssh test passed in $((SECONDS - started)) s."
