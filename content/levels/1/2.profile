# Level 1, area 2: a roomy cave with a soft hill and a dip behind it.
height 34
wobble 0.7
#  x  ceiling floor
   0    6     26
  15    5     26
  35    4     27
  50    6     24
  65    5     21
  80    6     22
  95    4     27
 115    3     28
 130    6     25
 150    5     26
 169    6     26
