# Level 3, area 1: a winding, narrow passage that climbs, dives and climbs again.
height 40
wobble 0.5
#  x  ceiling floor
   0   12     28
  15   12     28
  25   10     20
  40    6     16
  55    8     18
  70   14     24
  85   20     30
 100   22     32
 110   18     31
 125   10     28
 140    8     19
 160    9     19
 175   14     25
 190   16     30
 205   14     29
 219   14     28
