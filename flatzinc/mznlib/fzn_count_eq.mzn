% Counting: c eq-relates to the number of x[i] = y, taken natively.
predicate fzn_count_eq(array [int] of var int: x, var int: y, var int: c);
