a = A
    .b = {"  "}B
-t = T
c = {$x ->
    [one] {-t} {a.b}
   *[other] {1 -> 
      [one] x
     *[other] y
    }
}
d =
    multi
      line
# c
bad = {
