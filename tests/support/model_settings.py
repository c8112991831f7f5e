"""Settings written into a model file (QuorModel.qorx) by the Python checks."""
import re


def set_model_settings(path, settings):
    """Each (name, value) in the model file: the value it has replaced, or
    the setting added at the end of its settings."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for name, value in settings:
        pattern = re.compile(r"(<Name>%s</Name>\s*<Value>)[^<]*(</Value>)" % re.escape(name))
        if pattern.search(text):
            text = pattern.sub(lambda m: m.group(1) + str(value) + m.group(2), text, count=1)
        else:
            text = text.replace("  </Settings>", "    <Setting>\n      <Name>%s</Name>\n      <Value>%s</Value>\n"
                                "    </Setting>\n  </Settings>" % (name, value), 1)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
