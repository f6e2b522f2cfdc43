#!/usr/bin/env bash
# Moves the platform ports (serial port, printer, errno mapping) out of the window toolkit
# into src/platform/ with namespace `platform`, and rewrites the includes and qualified
# names that point at them. Safe to run again: a second run changes nothing.
#
#   tools/dev/rename_platform.sh [repo-root]
#
# Touches only: the moved files (their namespace lines, one fixture include), #include
# lines naming the three headers, and `ui::NAME` for the names the three headers declare.
set -euo pipefail

root=${1:-$(git rev-parse --show-toplevel)}
cd "$root"

move() {  # move OLD NEW: git mv when OLD is still there
    local old=$1 new=$2
    if [[ -e $old && ! -e $new ]]; then
        mkdir -p "$(dirname "$new")"
        git mv "$old" "$new"
    fi
}

for f in serial_port printer_port file_errors; do
    move "src/ui/$f.hpp" "src/platform/$f.hpp"
    move "src/ui/$f.cpp" "src/platform/$f.cpp"
done
move tests/link/serial_port_test.cpp tests/platform/serial_port_test.cpp
move tests/print/printer_port_test.cpp tests/platform/printer_port_test.cpp
move tests/ui/file_errors_test.cpp tests/platform/file_errors_test.cpp

# Every name the three headers declare.
names='SerialPort|PortError|PortFailure|port_failure_reason|set_com_path|com_path|com_name'
names+='|default_com1_path|default_com2_path'
names+='|set_printer_destination|printer_destination|printer_begin_job|printer_write_line'
names+='|printer_status|printer_end_job|set_printer_write_timeout_ms'
names+='|printer_timeout|printer_io_error|printer_out_of_paper'
names+='|FileCondition|PathPart|file_condition_from_errno|file_condition_for_path'

include_re='^([[:space:]]*#[[:space:]]*include[[:space:]]*")ui/(serial_port|printer_port|file_errors)\.hpp"'
qualified_re="\\bui::(${names})\\b"

files=$(grep -rlE --include='*.cpp' --include='*.hpp' --include='*.h' --include='*.cc' \
            -e "$include_re" -e "$qualified_re" src tests bench fuzz tools 2>/dev/null || true)
for f in $files; do
    sed -i -E \
        -e "s@${include_re}@\\1platform/\\2.hpp\"@" \
        -e "s@${qualified_re}@platform::\\1@g" \
        "$f"
done

# The moved files' own namespace.
for f in src/platform/serial_port.{hpp,cpp} src/platform/printer_port.{hpp,cpp} \
         src/platform/file_errors.{hpp,cpp}; do
    [[ -e $f ]] || continue
    sed -i -E -e 's@^namespace ui \{$@namespace platform {@' \
              -e 's@^\}  // namespace ui$@}  // namespace platform@' "$f"
done

# The serial port test borrows the emulated-radio fixture of the link tests.
if [[ -e tests/platform/serial_port_test.cpp ]]; then
    sed -i -E 's@^#include "radio_fixture\.hpp"$@#include "link/radio_fixture.hpp"@' \
        tests/platform/serial_port_test.cpp
fi
