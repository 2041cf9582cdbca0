"""The offsets of time zones as Python's zoneinfo gives them, for the tests
of the program's clocks: a reference read from the same zone files by
another reader (the transitions, then the POSIX rule of the file's last
line).

    python3 zoneinfo_offsets.py [--step-days N] ZONES_FILE FIRST-LAST [FIRST-LAST ...]

For every zone named in ZONES_FILE (one a line; "=RULE" for a zone file
of no transition but the beginning of time, whose last line is the POSIX
rule RULE, so that zoneinfo reads the rule alone; "TZ=RULE" for the rule as
the C library reads it from the TZ variable) and every span of years
(UTC, both inclusive), the zone's offset and abbreviation as steps: a line
"zone<TAB>span<TAB>seconds<TAB>offset<TAB>abbreviation" for the start of
the span and for each change within it, at the first second of the new
offset (seconds since 1970-01-01T00:00:00Z, offsets in seconds east of
Greenwich). Changes are looked for every N days (7 unless given) and found
to the second, so that no offset kept for N days or more is missed.
"""

import io
import os
import struct
import time
import sys
from datetime import datetime, timezone
from zoneinfo import ZoneInfo



def reading(zone, seconds):
    if isinstance(zone, CLibraryRule):
        return c_library_reading(zone.rule, seconds)
    local = datetime.fromtimestamp(seconds, tz=zone)
    return (int(local.utcoffset().total_seconds()), local.tzname())


class CLibraryRule:
    """The C library's clock for TZ=RULE (glibc's localtime)."""

    def __init__(self, rule):
        self.rule = rule


def c_library_reading(rule, seconds):
    if os.environ.get("TZ") != rule:
        os.environ["TZ"] = rule
        time.tzset()
    local = time.localtime(seconds)
    return (local.tm_gmtoff, local.tm_zone)


def year_start(year):
    return int(datetime(year, 1, 1, tzinfo=timezone.utc).timestamp())


def steps(zone, first, end, step):
    """(second, offset, abbreviation) at `first` and at every change before `end`."""
    current = reading(zone, first)
    found = [(first, *current)]
    at = first
    while at < end:
        following = min(at + step, end)
        after = reading(zone, following)
        low, high = at, following
        # Every change between `low` and `high`, to the second.
        while after != current:
            while high - low > 1:
                middle = (low + high) // 2
                if reading(zone, middle) == current:
                    low = middle
                else:
                    high = middle
            current = reading(zone, high)
            found.append((high, *current))
            low, high = high, following
        at = following
    return found


def rule_zone(rule):
    """A zone file (RFC 8536, version 2) whose one transition, at -2**59,
    leads to the POSIX rule of its last line."""
    def header(transitions):
        # isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt
        return b"TZif2" + bytes(15) + struct.pack(">6l", 0, 0, 0, transitions, 1, 4)
    local_time_type = struct.pack(">lBB", 0, 0, 0) + b"UTC\0"
    version1 = header(0) + local_time_type
    version2 = header(1) + struct.pack(">qB", -2**59, 0) + local_time_type
    data = version1 + version2 + b"\n" + rule.encode("ascii") + b"\n"
    return ZoneInfo.from_file(io.BytesIO(data), key=rule)


def main():
    arguments = sys.argv[1:]
    step_days = 7
    if arguments[0] == "--step-days":
        step_days = int(arguments[1])
        arguments = arguments[2:]
    with open(arguments[0], encoding="utf-8") as names:
        zones = [line.strip() for line in names if line.strip()]
    spans = [tuple(int(year) for year in span.rsplit("-", 1)) for span in arguments[1:]]
    out = sys.stdout
    for name in zones:
        if name.startswith("="):
            zone = rule_zone(name[1:])
        elif name.startswith("TZ="):
            zone = CLibraryRule(name[3:])
        else:
            zone = ZoneInfo(name)
        for first, last in spans:
            label = f"{first}-{last}"
            for seconds, offset, abbreviation in steps(
                zone, year_start(first), year_start(last + 1), step_days * 86400
            ):
                out.write(f"{name}\t{label}\t{seconds}\t{offset}\t{abbreviation}\n")


if __name__ == "__main__":
    main()
