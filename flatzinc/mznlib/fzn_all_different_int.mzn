% All-different over integers: taken natively (the kernel's distinct).
predicate fzn_all_different_int(array [int] of var int: x);
