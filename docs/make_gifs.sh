#!/bin/sh
# The moving pictures of the README, made by the snapshot tool from the
# programs' own code (headless, so the same on every machine). From the
# repository root, after a build of the snapshot tool (./test, ./run --web,
# or cmake with -DBUILD_SNAPSHOT=ON and the target snapshot):
#
#   docs/make_gifs.sh [SNAPSHOT [FOLDER]]    (default build/bin/snapshot, docs)
set -e
snapshot=${1:-build/bin/snapshot}
folder=${2:-docs}

# repeat KEY N: the key N times, as key tokens.
repeat() {
    i=0
    while [ "$i" -lt "$2" ]; do
        printf '%s ' "$1"
        i=$((i + 1))
    done
}

# The piston's full stroke up and down, then the graph drawn over it again.
"$snapshot" cab_lift --keys "$(repeat p 43)$(repeat o 43)g $(repeat p 43)" --key-ms 80 \
    --gif "$folder/cab_lift.gif"

# Reach down and out, curl the bucket, pull the stick in, lift the boom,
# and back to the start: each of the three cylinders in turn.
"$snapshot" backhoe --keys "$(repeat o 12)$(repeat k 8)$(repeat n 6)$(repeat m 12)$(repeat l 14)$(repeat p 29)$(repeat o 17)$(repeat k 6)$(repeat n 6)" \
    --key-ms 80 --gif "$folder/backhoe.gif"

# One turn of the crank (0.005 rad a frame, a frame every 2 ms).
"$snapshot" ic_engine --frames 1257 --gif "$folder/ic_engine.gif"

# The wheel once round, 5 degrees a key.
"$snapshot" loco_drive --keys "$(repeat p 72)" --key-ms 50 --gif "$folder/loco_drive.gif"

# The mouse along a figure of eight across the window, a point a frame.
"$snapshot" jointed_arm --frames 150 \
    $(awk 'BEGIN { for (i = 0; i < 150; i++) { a = 2 * 3.14159265 * i / 150
                   printf "--mouse %d,%d@%d ", 400 + 350 * cos(a), 300 + 250 * sin(2 * a), i } }') \
    --gif "$folder/jointed_arm.gif"

# Six seconds of turning: 4 teeth at 1.5 s, 16 at 3 s, back to 8 at 4.5 s.
"$snapshot" gear_train --frames 600 --keys "z z@150" --keys "$(repeat a 6)@300" --keys "$(repeat z 4)@450" \
    --gif "$folder/gear_train.gif"
