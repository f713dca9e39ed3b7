# Level 4, area 2: three pits one after the other.
height 48
wobble 0.7
#  x  ceiling floor
   0    17     26
  15    17     26
  25    14     40   # pit
  35    14     40
  45    17     26
  70    16     25
  80    14     42   # pit
  92    14     42
 102    18     27
 125    16     26
 135    13     38   # pit
 148    13     38
 158    16     25
 185    17     26
 199    17     26
