# Level 5, area 3: slopes and two pits, a roof low enough for pots.
height 48
wobble 0.7
#  x  ceiling floor
   0   10     28
  15   10     28
  25   12     40
  40   14     40
  50    8     26
  70    6     24
  85   12     38
 100   10     30
 120    6     26
 135   10     40
 148   12     40
 160    8     28
 185   10     28
 199   10     28
