#!/bin/sh
# tessaro-job from a shell, as cron runs it: an export and the import of its dump with "run --wait",
# the imported rows compared with their source by value through tessaro-sql, a job watched with
# status and attach-log and ended with stop and kill, and the exit statuses of a failed run and of
# wrong calls. Passwords come from the environment.
#   tst_jobtool_shell.sh TESSARO_JOB TESSARO_SQL DATABASE
# DATABASE is a practice database (SANDBOX) or, with TESSARO_OCI_LIB pointing at a client library,
# a host:port:SID text that goes through it.
set -u
JOB=$1
SQL=$2
DB=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TESSARO_SANDBOX_DIR="$work/databases"
export TESSARO_DATA_DIR="$work/data" # the job history of the runs
export SCOTT_PASSWORD=tiger PUMP_PASSWORD=pump SYSTEM_PASSWORD=manager
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# expect STATUS COMMAND...: runs the command, keeps its output in $work/out and $work/err.
expect() {
    wanted=$1
    shift
    "$@" >"$work/out" 2>"$work/err" </dev/null
    got=$?
    if [ "$got" -ne "$wanted" ]; then
        fail "exit $got instead of $wanted: $*"
        sed 's/^/  out: /' "$work/out" >&2
        sed 's/^/  err: /' "$work/err" >&2
    fi
}

contains() { # FILE TEXT
    grep -qF -- "$2" "$1" || { fail "$1 lacks \"$2\""; sed 's/^/  /' "$1" >&2; }
}

# The database folder exists once someone connected; then the jobs' speed is set.
echo "select 1 from dual;" | "$SQL" "system/$SYSTEM_PASSWORD@$DB" >/dev/null || fail "cannot connect to $DB"
dbfolder="$TESSARO_SANDBOX_DIR/${DB##*:}"
job_seconds() {
    printf '[DataPump]\nJobSeconds=%s\n' "$1" >"$dbfolder/sandbox.ini"
}
job_seconds 1

cat >"$work/export.json" <<'JSON'
{
    "kind": "export", "format": 1, "mode": "TABLE", "jobName": "RT_EXPORT",
    "files": {"directory": "DATA_PUMP_DIR", "names": "roundtrip.dmp", "writeLog": true, "logFile": "rt_export.log"},
    "content": {"choices": ["ALL", "DATA_ONLY", "METADATA_ONLY"], "type": "ALL"},
    "tables": {"schema": "SCOTT", "selected": ["SCOTT.DEPT", "SCOTT.EMP"]}
}
JSON
cat >"$work/import.json" <<'JSON'
{
    "kind": "import", "format": 1, "mode": "TABLE", "jobName": "RT_IMPORT",
    "files": {"directory": "DATA_PUMP_DIR", "names": "roundtrip.dmp", "writeLog": true, "logFile": "rt_import.log"},
    "content": {"type": "ALL", "tableExists": "SKIP"},
    "parameters": {"remaps": ["REMAP_SCHEMA:SCOTT->PUMP_ADMIN"]},
    "tables": {"selected": ["SCOTT.DEPT", "SCOTT.EMP"]}
}
JSON
sed 's/roundtrip.dmp/missing.dmp/; s/RT_IMPORT/RT_MISSING/' "$work/import.json" >"$work/missing.json"
cat >"$work/busy.json" <<'JSON'
{
    "kind": "export", "format": 1, "mode": "SCHEMA", "jobName": "BUSY",
    "files": {"directory": "DATA_PUMP_DIR", "names": "busy.dmp", "writeLog": true, "logFile": "busy.log"},
    "content": {"choices": ["ALL", "DATA_ONLY", "METADATA_ONLY"], "type": "ALL"},
    "schemas": {"selected": ["SCOTT"]}
}
JSON

# Export, then import into another schema, each followed to its end.
expect 0 "$JOB" run "$work/export.json" --connect "scott@$DB" --password-env SCOTT_PASSWORD --wait --interval 0.2
head -n 1 "$work/out" | grep -qx RT_EXPORT || fail "the export's first line is not its name"
contains "$work/out" "State: COMPLETED"
contains "$work/out" "successfully completed"
expect 0 "$JOB" run "$work/import.json" --connect "pump_admin@$DB" --password-env PUMP_PASSWORD --wait --interval 0.2
contains "$work/out" "State: COMPLETED"

# The imported rows are the exported ones: nothing is left on either side of MINUS, and the full
# dumps are the same text.
for table in EMP DEPT; do
    echo "select * from scott.$table order by 1;" | "$SQL" "system/$SYSTEM_PASSWORD@$DB" >"$work/source"
    echo "select * from pump_admin.$table order by 1;" | "$SQL" "system/$SYSTEM_PASSWORD@$DB" >"$work/copy"
    [ "$(wc -l <"$work/source")" -gt 1 ] || fail "scott.$table dumped no rows"
    cmp -s "$work/source" "$work/copy" || { fail "pump_admin.$table is not scott.$table"; diff "$work/source" "$work/copy" >&2; }
    printf 'select * from scott.%s minus select * from pump_admin.%s;\nselect * from pump_admin.%s minus select * from scott.%s;\n' \
        "$table" "$table" "$table" "$table" | "$SQL" "system/$SYSTEM_PASSWORD@$DB" >"$work/minus"
    { head -n 1 "$work/source"; head -n 1 "$work/source"; } >"$work/nothing"
    cmp -s "$work/minus" "$work/nothing" || { fail "$table differs:"; cat "$work/minus" >&2; }
done

# A dump file that is not there: the server's refusal, exit 1.
expect 1 "$JOB" run "$work/missing.json" --connect "pump_admin@$DB" --password-env PUMP_PASSWORD --wait
contains "$work/err" "ORA-"

# A job that keeps running: its name is taken, it can be watched, stopped and removed.
job_seconds 600
expect 0 "$JOB" run "$work/busy.json" --connect "scott@$DB" --password-env SCOTT_PASSWORD
[ "$(cat "$work/out")" = BUSY ] || fail "run printed \"$(cat "$work/out")\" instead of the job name"
expect 1 "$JOB" run "$work/busy.json" --connect "scott@$DB" --password-env SCOTT_PASSWORD
contains "$work/err" "Export job name is already used by another schema object."
expect 0 "$JOB" status BUSY --connect "scott@$DB" --password-env SCOTT_PASSWORD
contains "$work/out" "State: EXECUTING"
contains "$work/out" "Job Name: BUSY"
expect 0 "$JOB" status busy --connect "system@$DB" --password-env SYSTEM_PASSWORD --owner scott
contains "$work/out" "Job Owner: SCOTT"
expect 0 "$JOB" attach-log BUSY --connect "scott@$DB" --password-env SCOTT_PASSWORD
contains "$work/out" "Starting \"SCOTT\".\"BUSY\""
expect 0 "$JOB" stop BUSY --connect "scott@$DB" --password-env SCOTT_PASSWORD
contains "$work/out" "has been successfully stopped"
echo "select state from user_datapump_jobs where job_name = 'BUSY';" | "$SQL" "scott/$SCOTT_PASSWORD@$DB" >"$work/state"
contains "$work/state" "NOT RUNNING"
expect 0 "$JOB" kill BUSY --connect "scott@$DB" --password-env SCOTT_PASSWORD
contains "$work/out" "has been successfully removed"
expect 1 "$JOB" status BUSY --connect "scott@$DB" --password-env SCOTT_PASSWORD
contains "$work/err" "ORA-31626"

# A job left behind: cleanup lists it and removes nothing without --yes; a job that is not left
# behind is refused; with --yes the job goes with its master table.
sed 's/BUSY/LEFT/; s/busy/left/g' "$work/busy.json" >"$work/left.json"
expect 0 "$JOB" run "$work/left.json" --connect "scott@$DB" --password-env SCOTT_PASSWORD
expect 0 "$JOB" stop LEFT --connect "scott@$DB" --password-env SCOTT_PASSWORD
expect 0 "$JOB" cleanup --connect "scott@$DB" --password-env SCOTT_PASSWORD
contains "$work/out" "SCOTT.LEFT	EXPORT	SCHEMA	NOT RUNNING"
contains "$work/out" "Nothing removed: add --yes"
expect 1 "$JOB" cleanup NO_SUCH_JOB --connect "scott@$DB" --password-env SCOTT_PASSWORD --yes
contains "$work/err" "SCOTT.NO_SUCH_JOB is not a job left behind"
expect 0 "$JOB" cleanup LEFT --connect "scott@$DB" --password-env SCOTT_PASSWORD --yes
contains "$work/out" "SCOTT.LEFT: Removed"
echo "select count(*) from user_tables where table_name = 'LEFT';" | "$SQL" "scott/$SCOTT_PASSWORD@$DB" >"$work/left"
contains "$work/left" "0"
expect 0 "$JOB" cleanup --connect "scott@$DB" --password-env SCOTT_PASSWORD
contains "$work/out" "There are no stopped or failed Data Pump jobs without an attached session."

# The job history kept every run, with the end of those followed with --wait.
expect 0 "$JOB" history
contains "$work/out" "SUBMITTED	CONNECTION	OPERATION	MODE	JOB_NAME	STATE"
grep -q "	EXPORT	TABLE	RT_EXPORT	COMPLETED	.*	tessaro-job$" "$work/out" || fail "the history lacks the export's end"
grep -q "	IMPORT	TABLE	RT_IMPORT	COMPLETED	.*	tessaro-job$" "$work/out" || fail "the history lacks the import's end"
expect 0 "$JOB" history --csv --search rt_import
[ "$(wc -l <"$work/out")" -eq 2 ] || { fail "history --search gave other than one job"; cat "$work/out" >&2; }
contains "$work/out" ",IMPORT,TABLE,RT_IMPORT,tessaro-job,"

# Wrong calls and passwords that cannot be had: exit 2.
expect 2 "$JOB" run "$work/export.json" --connect "scott/tiger@$DB"
contains "$work/err" "never taken from the command line"
expect 2 "$JOB" run "$work/export.json"
expect 2 "$JOB" status BUSY --connect "scott@$DB"
contains "$work/err" "not a terminal"
expect 2 "$JOB" status BUSY --connect "scott@$DB" --password-env NO_SUCH_VARIABLE_SET
# A wrong password is the server's answer: exit 1.
export WRONG_PASSWORD=lion
expect 1 "$JOB" status BUSY --connect "scott@$DB" --password-env WRONG_PASSWORD
contains "$work/err" "ORA-01017"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all checks passed"
