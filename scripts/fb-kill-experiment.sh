#!/bin/bash
# Kills an isql-fb (embedded engine) at random moments of a large write transaction and checks the
# database with `gfix -v -full` after each kill. Finds which shape of transaction leaves the
# database damaged after SIGKILL.
#
#   scripts/fb-kill-experiment.sh [variant ...]
#
# Variants (default: all):
#   plain       one UPDATE of every row with a new, longer BLOB text, one transaction
#   noundo      the same with SET TRANSACTION NO AUTO UNDO
#   twice       every row updated twice in one transaction (status, then BLOB), like a re-import
#   twicenoundo the same, NO AUTO UNDO
#   async       plain with forced writes off
#   noblob      one UPDATE of every row that lengthens a VARCHAR and leaves the BLOB
#   samesize    one UPDATE of every row that changes two numbers only (records keep their size)
#   chunks      the BLOB update in commits of CHUNK rows
#   staging     rows written to a permanent staging table in commits of CHUNK rows, then one
#               apply transaction (MERGE from the staging table)
#   gtt         the same through a global temporary table
#
# A round copies the fresh database, starts the variant, kills isql-fb with SIGKILL at a random
# moment of the variant's undisturbed run time and runs `gfix -v -full`. "damaged": gfix counted
# errors; "warnings only": orphan pages or pointer-page bits behind a data page's state, which any
# crash may leave.
#
# Environment: ROWS (50000), ROUNDS (20), BUFFERS (page cache written into the header; 0 keeps the
# engine's default of 2048 pages), PAGESIZE (4096, as the program creates its databases), CHUNK
# (2000), CUMULATIVE=1 kills the same database again and again instead of a fresh copy each
# round, DIR (a temporary folder), KEEP=1 keeps it.
set -u
ROWS=${ROWS:-50000}
ROUNDS=${ROUNDS:-20}
BUFFERS=${BUFFERS:-0}
PAGESIZE=${PAGESIZE:-4096}
CHUNK=${CHUNK:-2000}
CUMULATIVE=${CUMULATIVE:-0}
DIR=${DIR:-$(mktemp -d /tmp/fb-kill-experiment.XXXXXX)}
mkdir -p "$DIR"
ISQL=${ISQL:-isql-fb}
GFIX=${GFIX:-gfix}
VARIANTS=("$@")
[ ${#VARIANTS[@]} -eq 0 ] && VARIANTS=(plain noundo twice twicenoundo async noblob chunks staging)

base="$DIR/base.fdb"
rm -f "$base"
cat > "$DIR/create.sql" <<EOF
CREATE DATABASE '$base' PAGE_SIZE $PAGESIZE DEFAULT CHARACTER SET UNICODE_FSS;
CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, ARTNR VARCHAR(30) NOT NULL, KURZ VARCHAR(60),
  TEXT BLOB SUB_TYPE TEXT, EKP NUMERIC(12,2), STATUS SMALLINT);
CREATE UNIQUE INDEX A_NR ON A (ARTNR);
CREATE TABLE S (ARTNR VARCHAR(30) NOT NULL, TEXT BLOB SUB_TYPE TEXT, EKP NUMERIC(12,2));
CREATE GLOBAL TEMPORARY TABLE G (ARTNR VARCHAR(30) NOT NULL, TEXT BLOB SUB_TYPE TEXT, EKP NUMERIC(12,2))
  ON COMMIT PRESERVE ROWS;
COMMIT;
SET TERM ^;
EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN
  WHILE (I < $ROWS) DO BEGIN
    INSERT INTO A VALUES (:I, 'AB' || (1000000 + :I), 'Kurz ' || :I,
      'Langtext Zeile eins ' || :I || ' und etwas mehr Text', :I * 1.5, 0);
    I = I + 1;
  END
END^
SET TERM ;^
COMMIT;
EOF
"$ISQL" -q -i "$DIR/create.sql" >/dev/null || exit 1
[ "$BUFFERS" -gt 0 ] && { "$GFIX" -buffers "$BUFFERS" "$base" || exit 1; }

# The new text of a row: longer than the old one, so records and BLOBs move.
NEWTEXT="'Neuer Langtext ' || ID || ' mit deutlich mehr Inhalt als vorher, damit der Satz wächst: ' || RPAD('', 200, 'x')"

script() { # variant -> SQL on the database $1
  local db=$1 v=$2
  echo "CONNECT '$db';"
  case $v in
  plain | async)
    echo "UPDATE A SET TEXT = $NEWTEXT, EKP = EKP + 1, STATUS = 2; COMMIT;" ;;
  noundo)
    echo "COMMIT; SET TRANSACTION NO AUTO UNDO; UPDATE A SET TEXT = $NEWTEXT, EKP = EKP + 1, STATUS = 2; COMMIT;" ;;
  twice)
    echo "UPDATE A SET STATUS = 1; UPDATE A SET TEXT = $NEWTEXT, EKP = EKP + 1, STATUS = 2; COMMIT;" ;;
  twicenoundo)
    echo "COMMIT; SET TRANSACTION NO AUTO UNDO; UPDATE A SET STATUS = 1;"
    echo "UPDATE A SET TEXT = $NEWTEXT, EKP = EKP + 1, STATUS = 2; COMMIT;" ;;
  noblob)
    echo "UPDATE A SET KURZ = 'Neu ' || ID || RPAD('', 40, 'y'), EKP = EKP + 1, STATUS = 2; COMMIT;" ;;
  chunks)
    for ((i = 0; i < ROWS; i += CHUNK)); do
      echo "UPDATE A SET TEXT = $NEWTEXT, EKP = EKP + 1, STATUS = 2 WHERE ID >= $i AND ID < $((i + CHUNK)); COMMIT;"
    done ;;
  staging)
    echo "DELETE FROM S; COMMIT;"
    for ((i = 0; i < ROWS; i += CHUNK)); do
      echo "INSERT INTO S SELECT ARTNR, $NEWTEXT, EKP + 1 FROM A WHERE ID >= $i AND ID < $((i + CHUNK)); COMMIT;"
    done
    echo "MERGE INTO A USING S ON A.ARTNR = S.ARTNR WHEN MATCHED THEN UPDATE SET TEXT = S.TEXT, EKP = S.EKP, STATUS = 2;"
    echo "COMMIT;" ;;
  gtt)
    for ((i = 0; i < ROWS; i += CHUNK)); do
      echo "INSERT INTO G SELECT ARTNR, $NEWTEXT, EKP + 1 FROM A WHERE ID >= $i AND ID < $((i + CHUNK)); COMMIT;"
    done
    echo "MERGE INTO A USING G ON A.ARTNR = G.ARTNR WHEN MATCHED THEN UPDATE SET TEXT = G.TEXT, EKP = G.EKP, STATUS = 2;"
    echo "COMMIT;" ;;
  samesize)
    echo "UPDATE A SET EKP = EKP + 1, STATUS = 2; COMMIT;" ;;
  esac
}

state() { # the rows updated and all rows, "updated/all", or the error
  echo "SET HEADING OFF; SELECT COUNT(*) FROM A WHERE STATUS = 2; SELECT COUNT(*) FROM A;" |
    "$ISQL" -q "$1" 2>&1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//; s/ /\//'
}

for v in "${VARIANTS[@]}"; do
  src="$base"
  if [ "$v" = async ]; then
    src="$DIR/async.fdb"
    cp "$base" "$src" && "$GFIX" -write async "$src"
  fi
  db="$DIR/t.fdb"
  cp "$src" "$db"
  script "$db" "$v" > "$DIR/run.sql"
  start=$(date +%s.%N)
  "$ISQL" -q -i "$DIR/run.sql" >/dev/null 2>&1
  dauer=$(echo "$(date +%s.%N) - $start" | bc)
  damaged=0
  warned=0
  mixed=0
  details=""
  for ((r = 1; r <= ROUNDS; ++r)); do
    [ "$CUMULATIVE" = 1 ] && [ $r -gt 1 ] || cp "$src" "$db"
    "$ISQL" -q -i "$DIR/run.sql" >/dev/null 2>&1 &
    pid=$!
    # A random moment within the run's duration.
    sleep "$(echo "scale=3; $dauer * $RANDOM / 32768" | bc)"
    kill -9 $pid 2>/dev/null
    wait $pid 2>/dev/null
    v_out=$("$GFIX" -v -full "$db" 2>&1)
    # "Number of ... errors : n" lines count; warnings alone (orphan pages, a record of a dead
    # transaction) are what any crash may leave and what the engine cleans itself.
    errors=$(echo "$v_out" | grep -i "errors[[:space:]]*:" | grep -c -v ":[[:space:]]*0$" || true)
    warnings=$(echo "$v_out" | grep -c -i "warnings[[:space:]]*:" || true)
    [ "$warnings" -gt 0 ] && warned=$((warned + 1))
    st=$(state "$db")
    if [ "$errors" -gt 0 ]; then
      damaged=$((damaged + 1))
      details+=" r$r:$(echo "$v_out" | grep -i "errors[[:space:]]*:" | tr -s '\n\t' '  ' | cut -c1-120)"
    fi
    # The table must be all old (0 updated) or all new, except for the chunked variant.
    case $st in 0/$ROWS | $ROWS/$ROWS) ;; *) mixed=$((mixed + 1)) ;; esac
  done
  printf "%-12s rows %6d buffers %5d  run %5.1f s  rounds %2d  damaged %2d  warnings only %2d  neither-old-nor-new %2d%s\n" \
    "$v" "$ROWS" "$BUFFERS" "$dauer" "$ROUNDS" "$damaged" "$((warned - damaged))" "$mixed" "${details:+ |$details}"
done
[ -z "${KEEP:-}" ] && rm -rf "$DIR"
exit 0
