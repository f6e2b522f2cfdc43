"""Every document export writes validates against doc/kt730r-codeplug.schema.json, and a
document with a value no editor takes does not.

usage: validate_schema.py KT730R SCHEMA SAMPLES_DIR
"""
import json
import pathlib
import subprocess
import sys

import jsonschema

program, schema_path, samples = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
schema = json.loads(schema_path.read_text())
jsonschema.Draft7Validator.check_schema(schema)
validator = jsonschema.Draft7Validator(schema)

failures = []
documents = 0
for dat in sorted(samples.glob("*.dat")):
    out = subprocess.run([program, "export", str(dat), "--format", "json"], capture_output=True, check=True)
    doc = json.loads(out.stdout)
    documents += 1
    code = doc["common"]["ani_code"]
    if " " in code:
        # The import refuses a blank inside an ANI code (the radio ends the code there),
        # and so does the schema; the sample is checked with the code as one.
        errors = [list(e.path) for e in validator.iter_errors(doc)]
        if errors != [["common", "ani_code"]]:
            failures.append(f"{dat.name}: a blank inside the ANI code gave {errors}")
        doc["common"]["ani_code"] = code.replace(" ", "")
    for error in validator.iter_errors(doc):
        failures.append(f"{dat.name}: {'/'.join(map(str, error.path))}: {error.message}")
    # The same document with one value no editor takes must fail.
    for path, bad in ((("common", "alert_tone"), "ON"), (("common", "ani_code"), "12A4"), (("common", "ani_speed"), "90/90")):
        broken = json.loads(json.dumps(doc))
        broken[path[0]][path[1]] = bad
        if validator.is_valid(broken):
            failures.append(f"{dat.name}: {'/'.join(path)} = {bad!r} passed the schema")
    if doc["systems"]:
        broken = json.loads(json.dumps(doc))
        broken["systems"][0]["no_such_key"] = 1
        if validator.is_valid(broken):
            failures.append(f"{dat.name}: an unknown key passed the schema")

if documents < 3:
    failures.append(f"only {documents} sample files in {samples}")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
