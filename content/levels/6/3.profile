# Level 6, area 3: the shadow king's tall hall.
height 56
wobble 0.9
#  x  ceiling floor
   0    26     40
  10    26     44
  25    31     50
  70    33     52
 115    31     50
 130    26     44
 139    26     40
