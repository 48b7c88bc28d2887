CREATE DOMAIN ID AS INTEGER;
CREATE DOMAIN H$_ID AS Integer;
CREATE DOMAIN H$_ZEIT AS TimeStamp;
CREATE DOMAIN H$_TYP AS SmallInt;
CREATE GENERATOR H$TMP;
CREATE GLOBAL TEMPORARY TABLE TMP (
   ID ID NOT NULL,
   CONSTRAINT PK_TMP PRIMARY KEY (ID)
) ON COMMIT PRESERVE ROWS;
CREATE GLOBAL TEMPORARY TABLE H$TMP (
   H$_ID H$_ID NOT NULL,
   H$_TYP H$_TYP NOT NULL,
   ID ID,
   CONSTRAINT PK_H$TMP PRIMARY KEY (H$_ID)
) ON COMMIT PRESERVE ROWS;
CREATE   INDEX IDX_H$TMP_ID on H$TMP (ID);
commit;
 
SET TERM ^;
CREATE PROCEDURE H_TMP
(
  aH$_ID H$_ID,
  H$_TYP H$_TYP,
  H$_JOB H$_ID
)
as
declare variable ID ID;
begin
  select ID
    from TMP where ID=:aH$_ID
    into ID;
  if (ID is not null) then begin
    insert into H$TMP(H$_ID,H$_TYP,ID)
      values(gen_id(H$TMP,1),:H$_TYP,:ID);
  end
end
^
SET TERM ;^
commit;
