# kill_mid_transaction.py DB MODE SQL: a writer that dies by SIGKILL at the worst moment.
#   journal: runs the statements of SQL inside one transaction with a one-page cache, so
#            that SQLite spills changed pages into DB, and dies before COMMIT: DB is left
#            half-written with its hot journal beside it.
#   wal:     switches DB to write-ahead-log mode, commits the statements into the log with
#            automatic checkpoints off, and dies: the commits are only in the "-wal" file.
import os
import signal
import sqlite3
import sys

db_path, mode, sql = sys.argv[1], sys.argv[2], sys.argv[3]
if mode not in ("journal", "wal"):
    sys.exit("mode must be journal or wal")
db = sqlite3.connect(db_path, isolation_level=None)
if mode == "journal":
    db.execute("PRAGMA cache_size = 1")
    db.execute("BEGIN")
else:
    db.execute("PRAGMA journal_mode = WAL")
    db.execute("PRAGMA wal_autocheckpoint = 0")
for statement in sql.split(";"):
    if statement.strip():
        db.execute(statement)
os.kill(os.getpid(), signal.SIGKILL)
