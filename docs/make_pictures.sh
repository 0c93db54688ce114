#!/bin/sh
# The README's pictures, still and moving, made by the snapshot tool from the
# programs' own code (headless, so the same on every machine), drawn crisp
# at twice the page's resolution, as on a screen of 2 device pixels a page
# pixel. From the repository root, after a build of the snapshot tool
# (./test, ./run --web, or cmake with -DBUILD_SNAPSHOT=ON and the target
# snapshot):
#
#   docs/make_pictures.sh [SNAPSHOT [FOLDER]]    (default build/bin/snapshot, docs)
set -e
snapshot=${1:-build/bin/snapshot}
folder=${2:-docs}
scale=2

# still NAME PROGRAM [OPTIONS...]: FOLDER/NAME.png of the program's state.
still() {
    name=$1
    shift
    "$snapshot" "$@" --scale $scale -o "$folder/$name.png"
}

# repeat KEY N: the key N times, as key tokens.
repeat() {
    i=0
    while [ "$i" -lt "$2" ]; do
        printf '%s ' "$1"
        i=$((i + 1))
    done
}

still cab_lift-assembled cab_lift --keys "$(repeat p 20)"
still cab_lift-apart cab_lift --keys "d"
still cab_lift-graph cab_lift --keys "g $(repeat p 43)"
still backhoe-tracks backhoe
still backhoe-tyres backhoe --keys "t"
# The bucket taken out, moved right and up, and drawn larger.
still backhoe-editor backhoe --keys "7 f f f f f y y y s"
still ic_engine ic_engine --frames 200
still loco_drive-0 loco_drive
still loco_drive-90 loco_drive --keys "$(repeat p 18)"
# The cylinder moved down and left, the wheel right and up, recoloured.
still loco_drive-apart loco_drive --keys "1 g g g g g d d d d t ESC 2 f f f y y c"
still jointed_arm jointed_arm --mouse 560,200 --frames 2
still gear_train gear_train --frames 40

# The same corner of backhoe's stick and bucket in classic pixels (left)
# and crisp (right).
crop=$(mktemp -d)
"$snapshot" backhoe --keys "$(repeat l 4)" -o "$crop/classic.ppm"
"$snapshot" backhoe --keys "$(repeat l 4)" --scale $scale -o "$crop/crisp.ppm"
python3 "$(dirname "$0")/side_by_side.py" "$crop/classic.ppm" "$crop/crisp.ppm" 330,180,110,110 \
    "$folder/classic-and-crisp.png"
rm -r "$crop"

# The piston's full stroke up and down, then the graph drawn over it again.
"$snapshot" cab_lift --keys "$(repeat p 43)$(repeat o 43)g $(repeat p 43)" --key-ms 80 \
    --scale $scale --gif "$folder/cab_lift.gif"

# Reach down and out, curl the bucket, pull the stick in, lift the boom,
# and back to the start: each of the three cylinders in turn.
"$snapshot" backhoe --keys "$(repeat o 12)$(repeat k 8)$(repeat n 6)$(repeat m 12)$(repeat l 14)$(repeat p 29)$(repeat o 17)$(repeat k 6)$(repeat n 6)" \
    --key-ms 80 --scale $scale --gif "$folder/backhoe.gif"

# One turn of the crank (0.005 rad a frame, a frame every 2 ms).
"$snapshot" ic_engine --frames 1257 --scale $scale --gif "$folder/ic_engine.gif"

# The wheel once round, 5 degrees a key.
"$snapshot" loco_drive --keys "$(repeat p 72)" --key-ms 50 --scale $scale --gif "$folder/loco_drive.gif"

# The mouse along a figure of eight across the window, a point a frame.
"$snapshot" jointed_arm --frames 150 \
    $(awk 'BEGIN { for (i = 0; i < 150; i++) { a = 2 * 3.14159265 * i / 150
                   printf "--mouse %d,%d@%d ", 400 + 350 * cos(a), 300 + 250 * sin(2 * a), i } }') \
    --scale $scale --gif "$folder/jointed_arm.gif"

# Six seconds of turning: 4 teeth at 1.5 s, 16 at 3 s, back to 8 at 4.5 s.
"$snapshot" gear_train --frames 600 --keys "z z@150" --keys "$(repeat a 6)@300" --keys "$(repeat z 4)@450" \
    --scale $scale --gif "$folder/gear_train.gif"
