# Level 1, area 1: a wide, gentle cave with a small hump halfway.
height 32
wobble 0.6
#  x  ceiling floor
   0    6     24
  12    5     24
  30    6     23
  45    4     25
  60    6     24
  75    7     22
  85    5     24
 100    4     25
 115    6     23
 130    6     24
 139    6     24
