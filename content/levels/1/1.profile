# Level 1, area 1: a wide, gentle cave with a small hump halfway.
height 32
wobble 0.6
#  x  ceiling floor
   0    14     24
  12    13     24
  25    12     22   # a soft bump
  32    13     24
  45    12     25
  60    14     24
  70    12     21   # a small hump
  80    13     24
  95    12     25
 105    13     23
 115    13     24
 125    12     22
 139    14     24
