#!/bin/bash
# One run of a zarnlab-cli sweep per task of a Slurm job array. Submit from the folder that
# holds the sweep file (and its data files), with one task per run:
#
#   n=$(zarnlab-cli sweep sweep.txt --list | wc -l)
#   sbatch --array=0-$((n - 1))%50 zarnlab-sweep.slurm sweep.txt
#
# (%50: at most 50 tasks at once.) Task N runs run N of the sweep's --list and writes its JSON
# line to results/task-N.jsonl: one file per task, since appends from many nodes to one file on
# a network file system are not safe. A task that is run again (requeued, or the array
# submitted anew after an scancel) skips a run its file already holds; a run stopped by the
# scancel runs again. Merge and rank:
#
#   cat results/task-*.jsonl > results.jsonl && zarnlab-cli report results.jsonl
#
# Each submission's task logs go to a folder of their own, zarnlab-sweep-logs/JOBID/task-N.log
# (JOBID: the array's job id that sbatch prints); Slurm's own output file is not used.
#
# ZARNLAB_CLI names the program when it is not zarnlab-cli on PATH. ZARNLAB_SWEEP_DRY_RUN=1
# prints the task's command line instead of running it.
#SBATCH --job-name=zarnlab-sweep
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --output=/dev/null
set -euo pipefail

sweep_file=${1:?usage: sbatch --array=0-N%50 zarnlab-sweep.slurm SWEEP_FILE}
task=${SLURM_ARRAY_TASK_ID:?run this script as a task of a Slurm job array}
cli=${ZARNLAB_CLI:-zarnlab-cli}

if [ "${ZARNLAB_SWEEP_DRY_RUN:-0}" = 1 ]; then
  exec "$cli" sweep "$sweep_file" --list --task "$task"
fi
logs=zarnlab-sweep-logs/${SLURM_ARRAY_JOB_ID:-$$}
mkdir -p "$logs" results
exec >>"$logs/task-$task.log" 2>&1
exec "$cli" sweep "$sweep_file" --task "$task" --out "results/task-$task.jsonl"
