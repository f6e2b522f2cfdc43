"""The JSON Schema and import give one verdict: each document of the table goes to both,
and any document one takes and the other refuses is a failure. The documents are a valid
codeplug with one value changed, so that a verdict is the value's own.

Import takes a document when every value passes (exit 0, or 3 where only the data check of
Program refuses the whole, which no schema tells); it refuses a value with exit 2.

usage: schema_agrees_with_import.py KT730R SCHEMA
"""
import json
import pathlib
import subprocess
import sys
import tempfile

import jsonschema

program, schema_path = sys.argv[1], pathlib.Path(sys.argv[2])
validator = jsonschema.Draft7Validator(json.loads(schema_path.read_text()))

BASE = {
    "format": "kt730r-codeplug/1",
    "common": {"alert_tone": "ENABLE", "failsoft_alert": "DISABLE", "first_digit_delay": 0.5,
               "ani_speed": "80/80", "ani_code": "5001"},
    "systems": [
        {"system_type": "MOTOROLA TRUNK.", "system_id": "003F", "system_id_flag": 1, "connect_tone": "105.88",
         "tx_timeout_timer": "ENABLE", "tx_timeout_time": 1.5, "control_channels": {"1": 186, "2": 604},
         "group": {"fleet_number": "600", "size_code": "M", "unit_number": "0D5", "subfleet": "A", "failsoft": "80"}},
        {"system_type": "CONVENTIONAL", "monitor": "ENABLE",
         "group": {"fcc_channel_number": 612, "simplex": "DISABLE", "rx_tone_type": "CTCSS", "rx_tone": "67.0",
                   "tx_tone_type": "CTCSS", "tx_tone": "67.0", "ani_transmit_sequence": "ANI OFF"}},
        {"system_type": "LTR TRUNK.", "area": 0, "block_decode_time": 30, "data_rate": -2,
         "repeater_channels": {"1": {"fcc_code": 592, "network": "ENABLE"},
                               "4": {"fcc_code": 639, "network": "DISABLE", "flag_set_by_a_radio": "SET"}},
         "group": {"home_channel": 4, "tx_id": 250, "rx1_id": 1, "rx2_id": None, "group_type": "NETWORK"}},
        {"system_type": "CONVENTIONAL",
         "group": {"fcc_channel_number": 1, "rx_tone_type": "DCS", "rx_tone": "23", "tx_tone_type": "DCS INVERT",
                   "tx_tone": "754"}},
    ],
}
GONE = object()  # the key left out

MOTO, CONV, LTR, DCS = ("systems", 0), ("systems", 1), ("systems", 2), ("systems", 3)
# (place, values import and the schema take, values both refuse); values are JSON texts,
# so that 1e1 stays as written.
CASES = [
    (("format",), ['"kt730r-codeplug/1"', GONE], ['"kt730r-codeplug/2"', "null", "1"]),
    (("no_such_key",), [GONE], ["1"]),
    # the words of a selector, in either case, blanks around trimmed
    (("common", "alert_tone"), ['"ENABLE"', '"disable"', '" Enable "'], ['"ON"', '""', "null", "1", "true"]),
    (("common", "first_digit_delay"), ['"DISABLE"', '"disable"', "0.5", "127.5", "1e1", "5E-1", "10.0"],
     ["0", "0.7", "128", "-0.5", '"0.5"', '"1e1"', "null", "true"]),
    (("common", "ani_speed"), ['"80/80"', '" 600/600 "'], ['"90/90"', "80", "null"]),
    (("common", "ani_code"), ['"5001"', '""', "null", '"*#p1"', '"1234567890123456"'],
     ['"12A4"', '"1 2"', "5001", '"12345678901234567"']),
    (("systems",), ["null", "[]"], ["{}", '"none"']),
    (MOTO + ("system_type",), ['"motorola trunk."', GONE], ['"MOTOROLA"', "null", "1"]),
    (MOTO + ("system_id",), ['"003F"', '"3f"', '"8B2E"', '"A3F"', '"F"', '""', "null"],
     ['"0040"', '"4A"', '"12345"', '"XY"', "40"]),
    (MOTO + ("system_id_flag",), ["0", "1", "1.0"], ["2", '"1"', "true", "null"]),
    (MOTO + ("connect_tone",), ['"105.88"', '"90"', '"90.0"', '"076.6"', '" 83.720 "'],
     ["76.6", '"91"', '"90."', "null", '""']),
    (MOTO + ("border_offset",), ['"enable"'], ['"yes"', "false"]),
    (MOTO + ("tx_timeout_time",), ["1.5", "0.5", "127.5", "1e1", "5E-1"], ["0", "128", "0.7", '"1.5"', "null"]),
    (MOTO + ("control_channels", "3"), ["602", "604", "606", "830", "null", "1e2", "640.0"],
     ["603", "605", "641", "831", "0", "1.5", '"186"']),
    (MOTO + ("control_channels", "11"), [GONE], ["186"]),
    (MOTO + ("area",), [GONE], ["0"]),
    (MOTO + ("group", "fleet_number"), ['"600"', '" 600 "'], ['"60G"', '"1234"', "600"]),
    (MOTO + ("group", "unit_number"), ['"0d5"'], ['"0DG"', "213"]),
    (MOTO + ("group", "subfleet"), ['"a"'], ['"AB"', '"G"', "1"]),
    (MOTO + ("group", "size_code"), ['"m"', '"M"'], ['"L"', "1"]),
    (MOTO + ("group", "failsoft"), ['"80"', '"080"', '"602"', '"604"', '""', "null"],
     ['"603"', '"641"', '"0"', '"0080"', '"831"', '"8A"', "80"]),
    (MOTO + ("group",), ["null"], ['"A"', "[]"]),
    (CONV + ("monitor",), ['"DISABLE"'], ['"OFF"']),
    (CONV + ("group", "fcc_channel_number"), ["612", "602", "604", "1", "612.0"],
     ["603", "605", "641", "0", "831", '"612"', "612.5"]),
    (CONV + ("group", "rx_tone_type"), ['"ctcss"', '"CTCSS"'], ['"CTSS"', "null", "1"]),
    (CONV + ("group", "rx_tone"), ['"67.0"', '"67"', '"067.00"', "71.9", "67", '"83.72"'],
     ['"66"', "66.0", '"23"', '"67."', "null", '""']),
    (CONV + ("group", "ani_transmit_sequence"), ['"ptt on/off"', '"ANI OFF"'], ['"PTT"', "1"]),
    (CONV + ("group", "simplex"), ['"enable"'], ['"1"']),
    (DCS + ("group", "rx_tone"), ['"23"', '"023"', "23", '"754"', "754.0"], ['"024"', "24", '"23.5"']),
    (DCS + ("group", "tx_tone_type"), ['"dcs"', '"DCS INVERT"'], ['"DCS NORMAL"']),
    (LTR + ("area",), ["0", "1", "1.0"], ["2", "0.5", '"1"', "true", "null"]),
    (LTR + ("block_decode_time",), ["0", "60", "3e1"], ["61", "-1", "30.5", '"30"']),
    (LTR + ("data_rate",), ["-20", "20", "0"], ["21", "1.5", '"-2"']),
    (LTR + ("system_id",), [GONE], ['"003F"']),
    (LTR + ("repeater_channels", "4", "fcc_code"), ["639", "602", "604"], ["603", "641", '"639"']),
    (LTR + ("repeater_channels", "4", "network"), ['"enable"', '"DISABLE"'], ['"ON"', "1", "null"]),
    (LTR + ("repeater_channels", "4", "flag_set_by_a_radio"), ['"clear"', '"SET"', GONE], ['"YES"', "true"]),
    (LTR + ("repeater_channels", "21"), [GONE], ['{"fcc_code": 1}']),
    (LTR + ("group", "home_channel"), ["4", "1", "4.0"], ['"NONE"', "0", '"4"', "21", "null", "4.5"]),
    (LTR + ("group", "tx_id"), ["250", "1", "250.0", "null"], ["0", "251", '"250"', "1.5"]),
    (LTR + ("group", "group_type"), ['"network"'], ['"NET"', "1"]),
]

SENTINEL = "@@value@@"


def document(place, value):
    doc = json.loads(json.dumps(BASE))
    node = doc
    for key in place[:-1]:
        node = node[key]
    if value is GONE:
        node.pop(place[-1], None)
        return json.dumps(doc, indent=1)
    node[place[-1]] = SENTINEL
    return json.dumps(doc, indent=1).replace(json.dumps(SENTINEL), value)


def import_takes(text, directory, base=None):
    path = pathlib.Path(directory) / "case.json"
    path.write_text(text)
    command = [program, "import", str(path), "-o", str(pathlib.Path(directory) / "case.dat")]
    if base:
        command += ["--base", base]
    r = subprocess.run(command, capture_output=True, text=True)
    if r.returncode not in (0, 2, 3):
        raise SystemExit(f"import ended with {r.returncode}: {r.stderr}")
    return r.returncode != 2, r.stderr.strip()


failures = []
checked = 0
with tempfile.TemporaryDirectory() as directory:
    base_takes, why = import_takes(json.dumps(BASE), directory)
    if not base_takes or not validator.is_valid(BASE):
        raise SystemExit(f"the base document itself is refused: {why}")

    def compare(label, text, expected, base=None):
        global checked
        checked += 1
        by_import, why = import_takes(text, directory, base)
        by_schema = validator.is_valid(json.loads(text))
        if by_import != by_schema or by_import != expected:
            failures.append(f"{label}: import {'takes' if by_import else 'refuses'} ({why or 'no message'}), "
                            f"the schema {'takes' if by_schema else 'refuses'}, the table says "
                            f"{'taken' if expected else 'refused'}")

    for place, taken, refused in CASES:
        where = ".".join(map(str, place))
        for value in taken:
            compare(f"{where} = {'(left out)' if value is GONE else value}", document(place, value), True)
        for value in refused:
            compare(f"{where} = {'(left out)' if value is GONE else value}", document(place, value), False)

    # A system without system_type is MOTOROLA TRUNK.: a systems list is read as without a
    # base, so the base's LTR system at that place does not lend its kind.
    base_dat = str(pathlib.Path(directory) / "base.dat")
    subprocess.run([program, "import", "-o", base_dat, "-"], input=json.dumps(BASE), text=True, check=True,
                   capture_output=True)
    ltr_edit = {"systems": [{}, {}, {"area": 1, "group": {"tx_id": 5}}]}
    compare("LTR keys without system_type over an LTR system of the base", json.dumps(ltr_edit), False, base_dat)
    moto_only = json.loads(json.dumps(BASE))
    del moto_only["systems"][0]["system_type"]
    compare("a Motorola system without system_type", json.dumps(moto_only), True)

if checked < 100:
    failures.append(f"only {checked} documents checked")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
