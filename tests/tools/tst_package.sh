#!/bin/sh
# The Debian package as a user gets it: cpack builds it from the build folder, its dependencies and
# its file list are compared with what Tessaro needs and ships, and the programs are run from the
# package unpacked into a scratch root, with no library path set, so that they can only find the
# libraries unpacked beside them: --version of each, tessaro --help naming the installed help and SQL
# folders, and tessaro-sql on a practice database. The manual pages must format without warnings,
# the menu entry must name an installed program and icon, and every icon must have its folder's size.
#   tst_package.sh BUILD_DIR SOURCE_DIR VERSION
set -u
BUILD=$1
SOURCE=$2
VERSION=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
work=$(cd "$work" && pwd -P)
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# same NAME EXPECTED_FILE ACTUAL_FILE: the two files hold the same lines.
same() {
    cmp -s "$2" "$3" || { fail "$1 differs (expected, actual):"; diff "$2" "$3" >&2; }
}

log=$(cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$work/pkg" 2>&1) || { echo "$log" >&2; fail "cpack failed"; }
deb="$work/pkg/tessaro_${VERSION}_amd64.deb"
if [ ! -f "$deb" ]; then
    echo "$log" >&2
    fail "no $deb"
    exit 1
fi

# Depends: the Qt 6 libraries linked, SQLite, Nettle, the C and C++ runtimes, and the Qt plugins
# loaded at run time; nothing from the build tools.
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/ //g' | grep . | sort >"$work/depends"
printf '%s\n' libc6 libgcc-s1 libnettle8 libqt6core6 libqt6gui6 libqt6printsupport6 libqt6svg6 \
    libqt6widgets6 libsqlite3-0 libstdc++6 qt6-qpa-plugins | sort >"$work/depends.expected"
same "Depends" "$work/depends.expected" "$work/depends"
[ "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = "Package: tessaro Version: $VERSION Architecture: amd64 " ] ||
    fail "control fields: $(dpkg-deb -f "$deb" Package Version Architecture)"

# The files: the programs, their two libraries, help, SQL, menu entry, icons and manual pages only.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort >"$work/files"
{
    printf 'usr/bin/%s\n' tessaro tessaro-job tessaro-sql
    printf 'usr/lib/tessaro/%s\n' libtessaro_db.so libtessaro_sandbox.so
    (cd "$SOURCE/src/app/help" && find . -type f | sed 's|^\./|usr/share/tessaro/Help/|')
    (cd "$SOURCE/src/app/sql" && find . -type f | sed 's|^\./|usr/share/tessaro/SQL/|')
    echo usr/share/applications/tessaro.desktop
    for size in 16 22 24 32 48 64 128 256; do
        echo "usr/share/icons/hicolor/${size}x${size}/apps/tessaro.png"
    done
    printf 'usr/share/man/man1/%s.1\n' tessaro tessaro-job tessaro-sql
} | sort >"$work/files.expected"
same "the package's files" "$work/files.expected" "$work/files"

root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
bin="$root/usr/bin"
# Nothing from the build or test set-up may lead the programs elsewhere, and no display is there:
# --help and --version open no window, and the command-line tools need none.
unset LD_LIBRARY_PATH TESSARO_PROGRAM_DIR TESSARO_OCI_LIB ORACLE_HOME QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
export TESSARO_SANDBOX_DIR="$work/databases" TESSARO_DATA_DIR="$work/data"

for program in tessaro tessaro-job tessaro-sql; do
    # The libraries come from the unpacked tree, found through a RUNPATH relative to the program.
    runpath=$(readelf -d "$bin/$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
    [ "$runpath" = '$ORIGIN/../lib/tessaro' ] || fail "$program: RUNPATH is '$runpath'"
    ldd "$bin/$program" | grep libtessaro_ | awk '{print $1, $3}' | sort | while read -r name path; do
        echo "$name $(realpath "$path")"
    done >"$work/ldd"
    printf '%s %s\n' libtessaro_db.so "$root/usr/lib/tessaro/libtessaro_db.so" \
        libtessaro_sandbox.so "$root/usr/lib/tessaro/libtessaro_sandbox.so" >"$work/ldd.expected"
    same "$program's libraries" "$work/ldd.expected" "$work/ldd"
    out=$("$bin/$program" --version 2>&1)
    status=$?
    [ "$status" -eq 0 ] && [ "$out" = "$program $VERSION" ] || fail "$program --version: exit $status, '$out'"
    "$bin/$program" --help >"$work/usage" 2>&1 || fail "$program --help: exit $?"
    out=$(head -n 1 "$work/usage")
    case $out in "Usage: $program "*) ;; *) fail "$program --help begins '$out'" ;; esac
done

# The installed program finds its help pages and SQL scripts in the installed data folder.
"$bin/tessaro" --help >"$work/help" 2>&1 || fail "tessaro --help: exit $?"
grep -E '^(Help pages|SQL scripts):' "$work/help" >"$work/folders"
printf 'Help pages:  %s\nSQL scripts: %s\n' "$root/usr/share/tessaro/Help" "$root/usr/share/tessaro/SQL" \
    >"$work/folders.expected"
same "tessaro --help's folders" "$work/folders.expected" "$work/folders"

# The unpacked tessaro-sql on the practice server: rows, a PL/SQL block's bind and a server error.
cat >"$work/script.sql" <<'SQL'
select deptno, dname, loc from dept order by deptno;
variable n number
begin select count(*) into :n from emp where deptno = 10; end;
/
select * from no_such_table;
SQL
"$bin/tessaro-sql" scott/tiger@SANDBOX "$work/script.sql" >"$work/sql" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "tessaro-sql: exit $status instead of 1 after a failed statement"
printf 'DEPTNO\tDNAME\tLOC\n10\tACCOUNTING\tNEW YORK\n20\tRESEARCH\tDALLAS\n30\tSALES\tCHICAGO\n40\tOPERATIONS\tBOSTON\n' \
    >"$work/sql.expected"
echo "n=3" >>"$work/sql.expected"
echo "ORA-00942: table or view does not exist" >>"$work/sql.expected"
same "tessaro-sql's output" "$work/sql.expected" "$work/sql"

# The manual pages format without a warning.
for page in "$root"/usr/share/man/man1/*.1; do
    warnings=$(groff -man -Tutf8 -ww "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

# The menu entry starts an installed program and names an installed icon.
entry="$root/usr/share/applications/tessaro.desktop"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
[ -x "$bin/$exec_name" ] || fail "Exec=$exec_name is not an installed program"
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon_name.png" ] || fail "Icon=$icon_name is not installed"
grep -qx 'Categories=Development;Database;Qt;' "$entry" || fail "the menu entry's categories"

# Each icon is a PNG of its folder's size (width and height from the IHDR chunk).
for png in "$root"/usr/share/icons/hicolor/*/apps/tessaro.png; do
    size=$(basename "$(dirname "$(dirname "$png")")")
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8}')
    [ "$dims" = "$size" ] || fail "$png is $dims"
done

[ "$failures" -eq 0 ] && echo "package checks passed"
exit "$failures"
