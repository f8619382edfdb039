% n-queens, all solutions: the same model and labelling as the kernel's
% benchmark (pairwise disequalities, leftmost variable, smallest value).
queens(N, Qs) :-
    length(Qs, N),
    N1 is N - 1,
    fd_domain(Qs, 0, N1),
    safe(Qs),
    fd_labeling(Qs).

safe([]).
safe([Q|Qs]) :- no_attack(Q, Qs, 1), safe(Qs).

no_attack(_, [], _).
no_attack(Q, [Q1|Qs], D) :-
    Q #\= Q1, Q + D #\= Q1, Q - D #\= Q1,
    D1 is D + 1,
    no_attack(Q, Qs, D1).

count(N, C) :- g_assign(cnt, 0),
    ( queens(N, _), g_read(cnt, X), X1 is X + 1, g_assign(cnt, X1), fail ; true ),
    g_read(cnt, C).

% run(N, MinMs): solves again and again until MinMs of CPU time have passed
% and prints the mean time of one solve (as the kernel's benchmark does).
run(N) :- run(N, 0).
run(N, MinMs) :-
    statistics(cpu_time, [T0, _]),
    g_assign(runs, 0),
    repeat,
        count(N, C),
        g_read(runs, R0), R is R0 + 1, g_assign(runs, R),
        statistics(cpu_time, [T1, _]),
        T1 - T0 >= MinMs,
    !,
    Ms is (T1 - T0) / R,
    format("queens ~d solutions ~d runs ~d ms ~1f~n", [N, C, R, Ms]).
