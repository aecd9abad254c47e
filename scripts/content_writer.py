"""Writes authored content files in the repository's JSON style: small values on one line, objects that
hold children or components opened up. Shared by the content scripts."""

import json
import os

# Whether the combat components are registered in the build the content is written for; without them the
# levels' player only walks its path and the interface has no hint.
COMBAT = True


def dump(value, indent=0, width=120):
    pad = "  " * indent
    one = json.dumps(value)
    opened = isinstance(value, dict) and ("children" in value or "components" in value or "objects" in value)
    if len(one) + len(pad) <= width and not opened:
        return one
    if isinstance(value, list):
        if all(not isinstance(x, (list, dict)) for x in value):
            return one
        inner = ",\n".join("  " * (indent + 1) + dump(x, indent + 1, width) for x in value)
        return "[\n" + inner + "\n" + pad + "]"
    if isinstance(value, dict):
        inner = ",\n".join("  " * (indent + 1) + json.dumps(k) + ": " + dump(x, indent + 1, width)
                           for k, x in value.items())
        return "{\n" + inner + "\n" + pad + "}"
    return one


def write(root, relative, value, width=120, text=None):
    """Writes `value` in the house style to root/relative, or `text` as it stands when given."""
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        out.write((text if text is not None else dump(value, width=width)) + "\n")


def ref(path, component=None):
    """A reference to the object at `path` below the template or scene root, or to one of its components."""
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def call(target, operation, arg=None):
    """One entry of a callback list: `operation` on `target`, with an optional fixed argument."""
    entry = {"target": target, "call": operation}
    if arg is not None:
        entry["arg"] = arg
    return entry
