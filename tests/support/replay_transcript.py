#!/usr/bin/env python3
# Plays a run that a real yt-dlp release recorded (tests/core/ytdlp/transcripts/RELEASE/):
# what it printed, byte for byte and line by line as it came, and its record of each video,
# each line written where the release said it wrote one. The recording's folder, record
# file become this invocation's own, and so do the names of its files: each gets the
# process's number beside its video's id ("Title [id-123].mp4"), so that every run makes a
# file of its own; in "already-there" the names stay, as the tool found the file there. Each
# result the record names is made, unless it is there already.
# usage: replay_transcript.py TRANSCRIPTS RELEASE SCENARIO FOLDER RECORD_FILE
import json
import os
import re
import sys

transcripts, release, scenario, folder, record_file = sys.argv[1:6]
listing = sys.argv[6:] == ["listing"]
base = os.path.join(transcripts, release, scenario)
with open(base + ".out", "rb") as f:
    output = f.read()
with open(base + ".record.jsonl", encoding="utf-8") as f:
    records = [json.loads(line) for line in f if line.strip()]

ids = {} if scenario == "already-there" else {
    r[1]: "%s-%d" % (r[1], os.getpid()) for r in records if r[0] == "start"}
# The program hands the record file as a template of yt-dlp's: "%" and "$" doubled.
record_file = record_file.replace("%%", "%").replace("$$", "$")


def own(text):
    text = text.replace("/FOLDER", folder).replace("/RECORDS/record.jsonl", record_file)
    for recorded, renamed in ids.items():
        text = text.replace("[%s]" % recorded, "[%s]" % renamed)
    return text


def own_record(value):
    if isinstance(value, str):
        return ids.get(value) or own(value)
    if isinstance(value, list):
        return [own_record(v) for v in value]
    return value


records = [own_record(r) for r in records]
writing = re.compile(rb"\[info\] Writing '.*' to: ")
for piece in re.split(rb"(?<=[\r\n])", output):
    said = listing and re.match(rb"(WARNING|ERROR):", piece)
    out = sys.stderr.buffer if said else sys.stdout.buffer
    out.write(own(piece.decode("utf-8")).encode("utf-8"))
    out.flush()
    if writing.match(piece) and records:
        record = records.pop(0)
        if record[0] == "done" and not os.path.exists(record[2]):
            with open(record[2], "wb") as result:
                result.write(b"media\n")
        with open(record_file, "a", encoding="utf-8") as f:
            f.write(json.dumps(record, ensure_ascii=False, separators=(",", ":")) + "\n")
sys.exit(1 if re.search(rb"^ERROR:", output, re.M) else 0)
