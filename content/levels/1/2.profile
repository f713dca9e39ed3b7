# Level 1, area 2: a roomy cave with a soft hill and a dip behind it.
height 34
wobble 0.7
#  x  ceiling floor
   0    16     26
  15    15     26
  35    14     27
  50    13     24
  62    10     20   # the hilltop
  75    13     23
  92    17     28   # the dip behind it
 108    18     29
 125    15     26
 150    15     26
 169    16     26
