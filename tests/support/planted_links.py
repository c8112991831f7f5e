"""Links planted in a model folder before a run, pointing at files outside
it: a run must replace each link it writes with a file of its own and leave
every target as it was.

    names = written_by_run(ran_folder, source_folder)
    victims = plant(model, names | {"extra.tmp"}, outside)
    ... run quor on model ...
    failures += changed_targets(model, victims, written=names)
"""
import os

KEEP = "keep me"


def written_by_run(folder, source):
    """The files a run left in `folder` that its copied `source` lacks; the
    results databases (which refuse a link and end the run) and the folder's
    lock left out."""
    have = set(os.listdir(source))
    return {name for name in os.listdir(folder)
            if os.path.isfile(os.path.join(folder, name)) and name not in have
            and not name.endswith(".Mdb") and not name.endswith(".Mdb-journal") and name != "QuorRun.lock"}


def plant(model, names, outside):
    """A link at each name of `model` to a file of `outside` holding KEEP;
    the targets by name."""
    os.makedirs(outside, exist_ok=True)
    victims = {}
    for name in sorted(names):
        target = os.path.join(outside, name)
        with open(target, "w") as f:
            f.write(KEEP)
        path = os.path.join(model, name)
        if os.path.lexists(path):
            os.remove(path)
        os.symlink(target, path)
        victims[name] = target
    return victims


def changed_targets(model, victims, written=()):
    """What went wrong: a target rewritten, or a name the run writes still a link."""
    failures = []
    for name, target in sorted(victims.items()):
        with open(target) as f:
            if f.read() != KEEP:
                failures.append("the run wrote through the link at %s" % name)
        if name in written and os.path.islink(os.path.join(model, name)):
            failures.append("%s is still a link after the run" % name)
    return failures
