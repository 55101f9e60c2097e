"""Checks a JSON document against a JSON Schema: prints nothing and exits 0 when it is valid,
else one line per problem and exits 1. Used by the tests on every JSON output they make."""
import json
import sys

import jsonschema


def main(schema_path, document_path):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    with open(document_path, encoding="utf-8") as f:
        document = json.load(f)
    validator = jsonschema.Draft202012Validator(schema)
    problems = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
    for p in problems:
        print("/".join(str(k) for k in p.absolute_path) + ": " + p.message)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
