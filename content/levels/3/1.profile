# Level 3, area 1: a winding, narrow passage that climbs, dives and climbs again.
height 40
wobble 0.5
#  x  ceiling floor
   0    19     28
  15    19     28
  25    12     20
  40     8     16
  55    10     18
  70    16     24
  85    22     30
 100    24     32
 110    23     31
 125    18     28
 140    11     19
 160    11     19
 175    17     25
 190    22     30
 205    20     29
 219    20     28
