# Level 5, area 3: slopes and two pits, a roof low enough for pots.
height 48
wobble 0.7
#  x  ceiling floor
   0    18     28
  15    18     28
  25    15     40   # pit
  40    15     40
  50    16     26
  70    14     24
  85    26     38
 100    20     30
 120    16     26
 135    13     40   # pit
 148    13     40
 160    18     28
 185    18     28
 199    18     28
